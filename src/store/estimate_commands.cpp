// Registers the estimate commands: list, read, create, save whole, duplicate, delete.
#include "commands/dispatcher.h"
#include "store/estimate_list.h"
#include "store/estimate_repository.h"
#include "store/estimate_writes.h"
#include "store/store_registration.h"

namespace calcora {
namespace {

// Read before anything is written: a reply that cannot be given saves nothing.
bool save_reply_is_ids(const Args& a) {
  const auto reply = a.optional<std::string>("reply").value_or("whole");
  if (reply != "whole" && reply != "ids")
    throw CommandError("invalid args `reply` for command `save_estimate`: unknown variant `" + reply +
                       "`, expected `whole` or `ids`");
  return reply == "ids";
}

std::optional<int32_t> first_lines_wanted(const Args& a) {
  const auto count = a.optional<int32_t>("first_lines");
  if (count && *count < 0)
    throw CommandError("invalid args `first_lines` for command `get_estimate`: invalid value: integer `" +
                       std::to_string(*count) + "`, expected u32");
  return count;
}

}  // namespace

void register_estimate_commands(CommandRegistry& registry) {
  registry.add("list_estimates", [](AppState& s, const Args&) -> Json {
    auto summaries = s.with_db([](Database& db) { return list_estimate_summaries(db); });
    Json out = Json::array();
    for (const auto& summary : summaries) out.push_back(to_json(summary));
    return out;
  });

  // A whole estimate is answered as text written line by line: building a document of 10,000
  // lines first and then dumping it took most of an opening's time on the native side.
  // With "first_lines" only that many lines come, with "line_count", the count of them all: an
  // editor shows a long estimate's first rows before the whole has been read and sent.
  registry.add_text("get_estimate", [](AppState& s, const Args& a) {
    auto id = a.required<int64_t>("id");
    const auto first_lines = first_lines_wanted(a);
    if (!first_lines) return to_json_text(s.with_db([&](Database& db) { return read_estimate(db, id); }));
    return s.with_db([&](Database& db) {
      SaveEstimatePayload first;
      first.estimate = read_estimate_header(db, id);
      first.lines = read_estimate_lines(db, id, first_lines);
      first.footer = read_estimate_footer(db, id);
      return to_json_text(first, count_estimate_lines(db, id));
    });
  });

  registry.add_text("create_estimate", [](AppState& s, const Args& a) {
    auto name = a.required<std::string>("objectName");
    return to_json_text(s.with_db([&](Database& db) { return read_estimate(db, insert_new_estimate(db, name)); }));
  });

  // The answer is the estimate as stored; with "reply": "ids" its lines carry only their ids
  // and catalog links, all that an editor holding the lines takes from it.
  registry.add_text("save_estimate", [](AppState& s, const Args& a) {
    auto payload = a.required<SaveEstimatePayload>("payload");
    const bool ids_only = save_reply_is_ids(a);
    auto stored = s.with_db([&](Database& db) {
      save_estimate_whole(db, payload);
      return read_estimate(db, payload.estimate.id);
    });
    return ids_only ? to_json_ids_text(stored) : to_json_text(stored);
  });

  registry.add_text("duplicate_estimate", [](AppState& s, const Args& a) {
    auto id = a.required<int64_t>("id");
    // The source is read and the copy written under two separate holds of the lock.
    auto source = s.with_db([&](Database& db) { return read_estimate(db, id); });
    return to_json_text(s.with_db([&](Database& db) { return read_estimate(db, insert_estimate_copy(db, source)); }));
  });

  registry.add("delete_estimate", [](AppState& s, const Args& a) -> Json {
    auto id = a.required<int64_t>("id");
    s.with_db([&](Database& db) { delete_estimate_row(db, id); });
    return nullptr;
  });
}

}  // namespace calcora
