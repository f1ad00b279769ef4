// The one way the page reaches the native side. In the desktop window commands travel
// over the web view's message channel; in a browser served by the loopback host they
// are POSTed to /api/invoke/<command> with the per-run key. When the desktop program itself
// opened the browser (its address carries "shell=app"), the host also shows native dialogs.

type WebKitHandler = { postMessage(message: string): Promise<unknown> };
type WebKitBridge = { messageHandlers?: Record<string, WebKitHandler | undefined> };

declare global {
  interface Window {
    webkit?: WebKitBridge;
  }
}

const KEY_STORAGE = 'calcora.serveKey';
const SHELL_STORAGE = 'calcora.serveShell';
const KEEPALIVE_LIMIT = 60_000;
const BLOB_BODY_CHARS = 64 * 1024;

export function desktopHandler(name: string): WebKitHandler | undefined {
  return window.webkit?.messageHandlers?.[name];
}

export function isDesktop(): boolean {
  return desktopHandler('calcora') !== undefined;
}

/**
 * Whether a command's arguments travel as one text (the desktop window's message channel)
 * rather than as a request body joined from pieces (the loopback host).
 */
export function argsTravelAsText(): boolean {
  return typeof window !== 'undefined' && isDesktop();
}

/** Takes the key (and the shell mark) out of the address once, keeping them for this tab. */
function readLaunchAddress(): void {
  const hash = window.location.hash;
  const match = /(?:^#|&)key=([^&]+)/.exec(hash);
  if (!match) return;
  sessionStorage.setItem(KEY_STORAGE, decodeURIComponent(match[1]));
  if (/(?:^#|&)shell=app(?:&|$)/.test(hash)) sessionStorage.setItem(SHELL_STORAGE, 'app');
  history.replaceState(history.state, '', window.location.pathname + window.location.search);
}

/** The loopback host's key: read from "#key=..." once, then kept for this tab. */
export function serveKey(): string {
  readLaunchAddress();
  return sessionStorage.getItem(KEY_STORAGE) ?? '';
}

/** True in the desktop program's browser window, whose host shows the platform's dialogs. */
export function hostHasDialogs(): boolean {
  readLaunchAddress();
  return !isDesktop() && sessionStorage.getItem(SHELL_STORAGE) === 'app';
}

/** The failure text of a command, exactly as the native side worded it. */
export class CommandFailure extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CommandFailure';
  }
}

function errorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/**
 * The JSON text of a command's arguments, given by whoever made them: whole, or as pieces
 * whose joined text is the same, the larger ones blobs kept from one call to the next.
 */
export interface JsonBody {
  text(): string;
  parts(): (string | Blob)[];
}

/** Where arguments keep the body they bring along (see withJsonBody). */
const JSON_BODY = Symbol('json body');

/**
 * Gives a command's arguments their own JSON text, sent in place of a serialisation of the
 * object: a whole long estimate is sent with every save, and the text of its unchanged lines
 * is kept from one save to the next. The body must give exactly what serialising `args` would.
 */
export function withJsonBody<T extends object>(args: T, body: JsonBody): T {
  Object.defineProperty(args, JSON_BODY, { value: body, enumerable: false });
  return args;
}

function ownBody(args: object): JsonBody | undefined {
  return (args as { [JSON_BODY]?: JsonBody })[JSON_BODY];
}

/** The JSON text a command's arguments travel as. */
export function commandArgsText(args: object): string {
  return ownBody(args)?.text() ?? JSON.stringify(args);
}

/** The pieces a request's body is joined from (the whole text where the arguments bring none). */
export function bodyParts(args: object): (string | Blob)[] {
  return ownBody(args)?.parts() ?? [JSON.stringify(args)];
}

/**
 * The body of a request to the loopback host, and whether it may outlive the page. A long
 * text goes as a blob: the browser hands a text body over to the network in the page's own
 * thread, several times slower (a 10,000-line estimate's save: 40-100 ms); a blob of kept
 * blobs costs next to nothing.
 */
function requestBody(args: object): { body: string | Blob; keepalive: boolean } {
  // A save sent as the window closes (the page is hidden by then) still reaches the host;
  // browsers carry such requests only up to 64 KB, and as text.
  if (document.visibilityState === 'hidden') {
    const text = commandArgsText(args);
    return { body: text, keepalive: text.length < KEEPALIVE_LIMIT };
  }
  const own = ownBody(args);
  if (own) return { body: new Blob(own.parts()), keepalive: false };
  const text = JSON.stringify(args);
  return { body: text.length > BLOB_BODY_CHARS ? new Blob([text]) : text, keepalive: false };
}

/** How a command's answer is taken in. */
export interface InvokeOptions {
  /**
   * The answer is read (decoded and parsed, a long estimate's tens of milliseconds) only once
   * this has settled: a second request already on its way must not hold up the frame that
   * shows what the first one brought.
   */
  readAfter?: Promise<unknown>;
}

async function invokeDesktop(command: string, args: object, options: InvokeOptions): Promise<unknown> {
  const handler = desktopHandler('calcora')!;
  let reply: unknown;
  try {
    reply = await handler.postMessage(`{"command":${JSON.stringify(command)},"args":${commandArgsText(args)}}`);
  } catch (reason) {
    throw new CommandFailure(errorText(reason));
  }
  await options.readAfter;
  // Replies are JSON text: WebKit converts text far faster than object graphs.
  return JSON.parse(String(reply));
}

/**
 * Answers are read as bytes and decoded here: the browser's own text() of a long answer (a
 * 10,000-line estimate's 3.4 MB, opened) took a quarter longer than this, 110-120 ms against 85-90.
 */
const utf8 = new TextDecoder();

/** POSTs a JSON body to one of the loopback host's routes; the answer's JSON, or its error text. */
export async function postToHost(route: string, body: object, options: InvokeOptions = {}): Promise<unknown> {
  const sent = requestBody(body);
  let response: Response;
  try {
    response = await fetch(route, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Calcora-Key': serveKey() },
      body: sent.body,
      keepalive: sent.keepalive,
    });
  } catch (reason) {
    throw new CommandFailure(`нет связи с Calcora: ${errorText(reason)}`);
  }
  const bytes = await response.arrayBuffer();
  await options.readAfter;
  const text = utf8.decode(bytes);
  if (!response.ok) throw new CommandFailure(text);
  return JSON.parse(text);
}

function invokeLoopback(command: string, args: object, options: InvokeOptions): Promise<unknown> {
  return postToHost(`/api/invoke/${encodeURIComponent(command)}`, args, options);
}

/**
 * Runs a native command. Resolves with its JSON result; rejects with a CommandFailure
 * whose message is the command's error text.
 */
export function invoke<T>(command: string, args: object = {}, options: InvokeOptions = {}): Promise<T> {
  const run = isDesktop() ? invokeDesktop : invokeLoopback;
  return run(command, args, options) as Promise<T>;
}
