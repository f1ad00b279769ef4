// A stand-in for the browser that calcora.exe opens its window in, for tests where no real
// browser runs (Wine). It takes the browser's arguments, loads the page's address, answers for
// the page what a real one would ask, writes what it saw to stand-in.log in its profile folder,
// and stays "open" until a file named close-window appears there.
//
// With CALCORA_STAND_IN_SAVE set to a proposed file name it also asks for the save dialog of an
// Excel export, as the page does, and writes the path that came back.
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/program_arguments.h"
#include "common/utf8_path.h"

namespace {

std::ofstream log_file;

void note(const std::string& line) { log_file << line << std::endl; }

std::string environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? calcora::path_utf8(std::filesystem::path(value)) : std::string();
}

struct Reply {
  int status = 0;
  std::string body;
};

// One HTTP/1.1 request to the host on its own connection, read until the host closes it: all
// a stand-in needs, written on the sockets directly so that this helper builds in moments.
std::optional<Reply> request(int port, const std::string& method, const std::string& path, const std::string& key,
                             const std::string& body = {}) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return std::nullopt;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A dialog waits for its user, but not for ever: a host that never answers ends the wait
  // after ten minutes, as a reply of nothing.
  const DWORD wait_ms = 600'000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
  std::optional<Reply> reply;
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                       "\r\nConnection: close\r\n";
    if (!key.empty()) text += "X-Calcora-Key: " + key + "\r\n";
    if (method == "POST") text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n" + body;
    bool sent = true;
    for (size_t at = 0; at < text.size() && sent;) {
      int n = send(s, text.data() + at, static_cast<int>(text.size() - at), 0);
      sent = n > 0;
      if (sent) at += static_cast<size_t>(n);
    }
    std::string in;
    char chunk[16384];
    for (int n; sent && (n = recv(s, chunk, sizeof chunk, 0)) > 0;) in.append(chunk, static_cast<size_t>(n));
    const size_t head_end = in.find("\r\n\r\n");
    int status = 0;
    if (head_end != std::string::npos && std::sscanf(in.c_str(), "HTTP/1.%*d %d", &status) == 1)
      reply = Reply{status, in.substr(head_end + 4)};
  }
  closesocket(s);
  return reply;
}

// A text as a JSON string.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  std::string address, profile;
  for (const std::string& arg : calcora::program_arguments(argc, argv)) {
    if (arg.rfind("--app=", 0) == 0) address = arg.substr(6);
    if (arg.rfind("--user-data-dir=", 0) == 0) profile = arg.substr(16);
  }
  if (address.empty() || profile.empty()) return 2;
  const std::filesystem::path folder = calcora::utf8_path(profile);
  std::filesystem::create_directories(folder);
  log_file.open(folder / "stand-in.log", std::ios::app);
  note("address " + address);

  // The address: http://127.0.0.1:PORT/#key=KEY&shell=app
  const std::string origin = "http://127.0.0.1:", key_mark = "/#key=", shell_mark = "&shell=app";
  const size_t key_at = address.find(key_mark);
  int port = 0;
  if (address.rfind(origin, 0) != 0 || key_at == std::string::npos || address.size() < shell_mark.size() ||
      address.compare(address.size() - shell_mark.size(), shell_mark.size(), shell_mark) != 0 ||
      std::sscanf(address.c_str() + origin.size(), "%d", &port) != 1 || port <= 0 || port > 65535) {
    note("unexpected address");
    return 3;
  }
  const std::string key = address.substr(key_at + key_mark.size(), address.size() - shell_mark.size() - key_at - key_mark.size());
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
    note("no sockets");
    return 4;
  }

  auto page = request(port, "GET", "/", "");
  if (page && page->status == 200 && page->body.find("<title>Calcora</title>") != std::string::npos) note("page loaded");
  auto answer = request(port, "POST", "/api/invoke/list_estimates", key, "{}");
  if (answer && answer->status == 200 && !answer->body.empty() && answer->body[0] == '[') note("command answered");
  auto foreign = request(port, "POST", "/api/invoke/list_estimates", "not-the-key", "{}");
  auto foreign_dialog = request(port, "POST", "/api/dialog", "", "{\"kind\":\"alert\",\"message\":\"x\"}");
  if (foreign && foreign->status == 403 && foreign_dialog && foreign_dialog->status == 403) note("foreign requests refused");

  if (const std::string proposed = environment(L"CALCORA_STAND_IN_SAVE"); !proposed.empty()) {
    // The dialog waits for its user: the connection stays open until it is answered.
    const std::string body = R"({"kind":"save","title":"Calcora save test","defaultName":)" + json_string(proposed) +
                             R"(,"filters":[{"name":"Книга Excel","extensions":["xlsx"]}]})";
    auto chosen = request(port, "POST", "/api/dialog", key, body);
    note("save dialog answered " + (chosen ? std::to_string(chosen->status) + " " + chosen->body : "nothing"));
  }

  // The window stays open until the test closes it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!std::filesystem::exists(folder / "close-window") && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::filesystem::remove(folder / "close-window");
  note("window closed");
  return 0;
}
