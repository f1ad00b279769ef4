// Which rows of a long grid are drawn: those in sight plus a margin, and the few that the
// keyboard or the pointer holds wherever they are. The rows between keep their place as gaps
// of their heights, so the scroll bar and every row's position are as if all were drawn.

/** Rows from `start` up to, not including, `end`. */
export interface RowSpan {
  start: number;
  end: number;
}

/**
 * The rows' heights and their running sums, as a binary indexed (Fenwick) tree: a row measured
 * or edited changes its entry in O(log n), a row's top and the row at a height are found in
 * O(log n), and nothing is rebuilt or allocated per measurement. Rebuilding all the sums of a
 * 10,000-line estimate for each scroll step allocated enough short-lived buffers to call in
 * whole-heap collections in the middle of scrolling.
 */
export class RowHeights {
  private tree = new Float64Array(1);
  private heights = new Float64Array(0);
  private n = 0;

  constructor(count = 0, heightOf: (row: number) => number = () => 0) {
    this.reset(count, heightOf);
  }

  get count(): number {
    return this.n;
  }

  /** Sets every row's height anew (a different count, a filter, a new usual height). */
  reset(count: number, heightOf: (row: number) => number): void {
    if (this.heights.length < count) {
      this.heights = new Float64Array(count);
      this.tree = new Float64Array(count + 1);
    }
    this.n = count;
    const tree = this.tree;
    for (let i = 0; i < count; i++) {
      const h = heightOf(i);
      this.heights[i] = h;
      tree[i + 1] = h;
    }
    // Each node passes its sum on to its parent: the tree is built in one pass.
    for (let i = 1; i <= count; i++) {
      const parent = i + (i & -i);
      if (parent <= count) tree[parent] += tree[i];
    }
  }

  height(row: number): number {
    return this.heights[row];
  }

  set(row: number, height: number): void {
    const delta = height - this.heights[row];
    if (delta === 0) return;
    this.heights[row] = height;
    for (let i = row + 1; i <= this.n; i += i & -i) this.tree[i] += delta;
  }

  /** The top of row `row`: the height of all rows before it (row `count` gives all rows). */
  top(row: number): number {
    let sum = 0;
    for (let i = Math.min(row, this.n); i > 0; i -= i & -i) sum += this.tree[i];
    return sum;
  }

  get total(): number {
    return this.top(this.n);
  }

  /** How many rows from the start fit within height y: the largest k whose top(k) <= y. */
  rowsWithin(y: number): number {
    let pos = 0;
    let rest = y;
    let step = 1;
    while (step * 2 <= this.n) step *= 2;
    for (; step > 0; step >>= 1) {
      const next = pos + step;
      if (next <= this.n && this.tree[next] <= rest) {
        pos = next;
        rest -= this.tree[next];
      }
    }
    return pos;
  }
}

/**
 * Row heights as measured, counted by the half pixel: the commonest is what a row not yet
 * drawn is taken to measure.
 */
export class HeightCounts {
  private counts = new Map<number, number>();
  private best: { key: number; count: number } | null = null;

  add(height: number): void {
    const key = Math.round(height * 2) / 2;
    const count = (this.counts.get(key) ?? 0) + 1;
    this.counts.set(key, count);
    // A tie keeps the height that got there first: the usual height does not flip back and forth.
    if (!this.best || count > this.best.count) this.best = { key, count };
    else if (this.best.key === key) this.best.count = count;
  }

  /** The commonest height, or null before any is counted. */
  commonest(): number | null {
    return this.best?.key ?? null;
  }
}

/** The heights of `count` rows, given row by row. */
export function rowOffsets(count: number, heightOf: (row: number) => number): RowHeights {
  return new RowHeights(count, heightOf);
}

/** The row at height y: the first whose bottom is below y (the last row past the end). */
export function rowAt(offsets: RowHeights, y: number): number {
  const count = offsets.count;
  if (y < 0) return 0;
  return Math.min(offsets.rowsWithin(y), Math.max(count - 1, 0));
}

/** The rows that the band from `top` to `bottom` touches. */
export function spanOf(offsets: RowHeights, top: number, bottom: number): RowSpan {
  const count = offsets.count;
  if (count === 0) return { start: 0, end: 0 };
  return { start: rowAt(offsets, top), end: Math.min(count, rowAt(offsets, bottom) + 1) };
}

/** Whether the drawn span already holds every row of the needed one. */
export function covers(drawn: RowSpan, needed: RowSpan): boolean {
  return drawn.start <= needed.start && drawn.end >= needed.end;
}

/**
 * Where the window goes at once when the view comes near its edge: over the rows the view
 * needs, keeping those already drawn (they go later, a few at a time, see stepToward), unless
 * the view has jumped away from them or the window would grow past twice the full one.
 */
export function spanToward(drawn: RowSpan, needed: RowSpan, full: RowSpan): RowSpan {
  const touches = needed.start <= drawn.end && needed.end >= drawn.start;
  if (!touches) return needed;
  const hull = { start: Math.min(drawn.start, needed.start), end: Math.max(drawn.end, needed.end) };
  return hull.end - hull.start > 2 * (full.end - full.start) ? full : hull;
}

/**
 * One step of the window toward `target`: each edge takes in at most `add` rows, or leaves
 * out at most `drop` rows.
 */
export function stepToward(drawn: RowSpan, target: RowSpan, add: number, drop: number): RowSpan {
  const start = drawn.start < target.start ? Math.min(target.start, drawn.start + drop) : Math.max(target.start, drawn.start - add);
  const end = drawn.end > target.end ? Math.max(target.end, drawn.end - drop) : Math.min(target.end, drawn.end + add);
  return { start, end };
}

/** Sums kept by adding differences drift by rounding: a gap thinner than this is none. */
const SUM_SLACK = 0.01;

export type Piece = { row: number } | { gap: number };

/**
 * What the grid's body holds, top to bottom: the shown rows of the span and the held rows,
 * and between them gaps the height of the rows left out. Rows that are not shown (hidden by a
 * filter) are never drawn; their height counts as 0.
 */
export function drawnPieces(offsets: RowHeights, span: RowSpan, held: readonly number[], shown: (row: number) => boolean): Piece[] {
  const count = offsets.count;
  const rows = new Set<number>();
  for (let r = Math.max(0, span.start); r < Math.min(span.end, count); r++) if (shown(r)) rows.add(r);
  for (const r of held) if (r >= 0 && r < count && shown(r)) rows.add(r);
  const sorted = [...rows].sort((a, b) => a - b);
  const pieces: Piece[] = [];
  let y = 0;
  for (const row of sorted) {
    const top = offsets.top(row);
    if (top - y > SUM_SLACK) pieces.push({ gap: top - y });
    pieces.push({ row });
    y = top + offsets.height(row);
  }
  const total = offsets.total;
  if (total - y > SUM_SLACK) pieces.push({ gap: total - y });
  return pieces;
}
