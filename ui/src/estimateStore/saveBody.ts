// The JSON text of a saved estimate, built for an estimate saved again and again with one line
// changed at a time. Lines are never changed in place, so the blob of each run of lines is
// kept until one of its lines is another object: the save after a keystroke serialises one
// run, and the request's body is a blob of the kept blobs. Where arguments travel as text
// (the desktop window), the runs keep their texts instead; elsewhere a run's text goes once
// its blob is made: held as well, the texts were two thirds of a 10,000-line estimate's page heap.

import { argsTravelAsText, type JsonBody } from '../platform';
import type { Estimate, EstimateFooter, EstimateLine } from '../model/types';

/** Lines per kept run: one run's text is rebuilt after a change of one of its lines. */
const RUN_LINES = 256;
/** The longest slice of idle time spent preparing at once. */
const SLICE_MS = 8;

/** A line's JSON text, numbered with its position. */
function lineText(line: EstimateLine, position: number): string {
  return JSON.stringify(line.sort_order === position ? line : { ...line, sort_order: position });
}

interface Run {
  lines: EstimateLine[];
  /** The index of the run's first line. */
  start: number;
  /** The run's text, until its blob holds it. */
  text?: string;
  blob?: Blob;
}

function linesText(lines: readonly EstimateLine[], start: number): string {
  return lines.map((l, i) => lineText(l, start + i)).join(',');
}

/**
 * The run's text: kept until the blob is made, written again from its lines after that (a
 * save sent as text while the page is hidden).
 */
function runText(run: Run): string {
  return run.text ?? linesText(run.lines, run.start);
}

/** The run's blob, made once; the text it holds is let go. */
function runBlob(run: Run): Blob {
  if (!run.blob) {
    run.blob = new Blob([runText(run)]);
    delete run.text;
  }
  return run.blob;
}

/** The runs of the last estimate saved; a run starts at its index times RUN_LINES. */
const kept: Run[] = [];
/** Counts preparations: one for an estimate opened since stops, and leaves the runs to it. */
let preparing = 0;

function sameLines(a: readonly EstimateLine[], b: readonly EstimateLine[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Run `k` of `lines`: the kept one while it holds the same lines, else built anew. */
function runAt(lines: readonly EstimateLine[], k: number): Run {
  const start = k * RUN_LINES;
  const part = lines.slice(start, start + RUN_LINES);
  const before = kept[k];
  if (before && sameLines(before.lines, part)) return before;
  const run: Run = { lines: part, start, text: linesText(part, start) };
  kept[k] = run;
  return run;
}

/** The runs of `lines`, each with its text; positions are the lines' indexes. */
function runsOf(lines: readonly EstimateLine[]): Run[] {
  const count = Math.ceil(lines.length / RUN_LINES);
  const runs: Run[] = [];
  for (let k = 0; k < count; k++) runs.push(runAt(lines, k));
  kept.length = count;
  return runs;
}

/**
 * Builds the runs of an estimate just opened while the page is idle, a few at a time, so that
 * its first save does not serialise every line at once.
 */
export function prepareBody(lines: readonly EstimateLine[]): void {
  const count = Math.ceil(lines.length / RUN_LINES);
  const mine = ++preparing;
  // Where arguments travel as text, the runs' texts are what a save sends: no blobs are made.
  const asText = argsTravelAsText();
  let k = 0;
  const idle = typeof requestIdleCallback === 'function' ? requestIdleCallback : (run: () => void) => setTimeout(run, 0);
  // A slice of idle time stays short: a key pressed meanwhile waits for it.
  const step = (deadline?: IdleDeadline) => {
    if (mine !== preparing) return;
    const started = performance.now();
    do {
      const run = runAt(lines, k++);
      if (!asText) runBlob(run);
    } while (k < count && (deadline?.timeRemaining() ?? 0) > 4 && performance.now() - started < SLICE_MS);
    if (k < count) idle(step);
  };
  if (count > 0) idle(step);
}

/**
 * The body of a save's `{ payload, reply: 'ids' }`: the estimate's header and footer and its
 * lines in order, each written with its index as its position (`sort_order`), as a save numbers them.
 */
export function estimateBody(estimate: Estimate, lines: readonly EstimateLine[], footer: EstimateFooter): JsonBody {
  const head = `{"payload":{"estimate":${JSON.stringify(estimate)},"lines":[`;
  const tail = `],"footer":${JSON.stringify(footer)}},"reply":"ids"}`;
  const runs = runsOf(lines);
  return {
    text: () => head + runs.map(runText).join(',') + tail,
    parts: () => {
      const parts: (string | Blob)[] = [head];
      runs.forEach((r, i) => {
        if (i > 0) parts.push(',');
        parts.push(runBlob(r));
      });
      parts.push(tail);
      return parts;
    },
  };
}
