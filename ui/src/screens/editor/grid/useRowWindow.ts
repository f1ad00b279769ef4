// The grid's row window: which rows are in the document. Only the rows in sight plus a margin
// are drawn, and the rows the keyboard or the pointer holds; what a keystroke, a scroll or an
// edit costs so does not grow with the estimate. Row heights are measured as rows are drawn
// (a long name wraps, a format enlarges the font) and kept per line; rows never drawn count
// as the usual one-line height.

import { useCallback, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import type { EstimateLine } from '../../../model/types';
import { covers, drawnPieces, HeightCounts, rowAt, RowHeights, spanOf, spanToward, stepToward, type Piece, type RowSpan } from '../../../grid/rowWindow';

/**
 * A one-line row's height (CSS px) until the first row is measured: the page's own font at the
 * usual size gives 30.5 px. When the measured row agrees, the opening is drawn once: a wrong
 * guess redraws the grid with every row's place moved, in the frame after the first rows.
 */
const FIRST_GUESS_PX = 30.5;
/** The usual row height last measured in this page, the guess for the next estimate opened. */
let lastUsualPx: number | null = null;
/** The editor's bars above and below the table at the usual size (CSS px). */
const BARS_PX = 200;
/**
 * Rows drawn before the scroller has a size: the window's height less the editor's bars, in
 * one-line rows, about what the view needs. The margins follow once the first rows are
 * painted, as after a scroll: an opening drawing them too took a third longer until its first
 * cell took input.
 */
function firstRows(usual: number): number {
  return Math.max(1, Math.ceil((window.innerHeight - BARS_PX) / usual));
}
/** The window is moved once the view comes nearer than this to its edge (in views)... */
const NEAR_VIEWS = 0.5;
/** ...and then reaches this far beyond the view on each side. */
const FAR_VIEWS = 1;
/**
 * A scroll draws at once only the rows the view needs; the margins grow to their full reach
 * (this many rows per task, after the frame is painted)...
 */
const ADD_ROWS = 6;
/**
 * ...and the rows left behind go, this many per task. A scroll step putting in and taking out
 * a whole view's rows at once held up its frame past 50 ms.
 */
const DROP_ROWS = 12;
/** Height changes below this are rounding, not a new layout. */
const SAME_PX = 0.5;

/**
 * While the page is laid out for paper the scroller takes the table's whole height and the
 * rows their printed sizes: following that view would draw every line's fields (40,000 of a
 * 10,000-line estimate, for a quarter of a minute of the page's thread), and measuring it would
 * keep paper heights for the screen. The window stays as it is until the screen comes back.
 */
const printMedia = typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia('print') : null;
const onPaper = (): boolean => printMedia?.matches === true;

/** The rows of the view (in the table's pixels) and `views` views' height on each side of it. */
function around(offsets: RowHeights, v: { top: number; bottom: number }, views: number): RowSpan {
  const h = v.bottom - v.top;
  return spanOf(offsets, v.top - views * h, v.bottom + views * h);
}

export interface RowWindowInput {
  lines: readonly EstimateLine[];
  /**
   * The rows in all: more than the lines while an estimate's lines are still coming. The rows
   * not yet in keep their place at the usual height, and are drawn once their lines are in.
   */
  count: number;
  hidden: readonly boolean[];
  /** Table zoom in percent: the rows are measured in the table's own pixels. */
  zoom: number;
  scrollerRef: RefObject<HTMLElement | null>;
  bodyRef: RefObject<HTMLElement | null>;
  /** Rows that stay drawn wherever they are (focus, drag, a row being revealed). */
  held: readonly number[];
}

export function useRowWindow({ lines, count, hidden, zoom, scrollerRef, bodyRef, held }: RowWindowInput): Piece[] {
  const [span, setSpan] = useState<RowSpan>(() => ({ start: 0, end: firstRows(lastUsualPx ?? FIRST_GUESS_PX) }));
  /** Counts measurements that changed a height: the tree is changed in place, this redraws. */
  const [measured, setMeasured] = useState(0);
  const heights = useRef(new WeakMap<EstimateLine, number>());
  const typical = useRef(lastUsualPx ?? FIRST_GUESS_PX);
  /** The measured heights of this estimate's plain rows, counted. */
  const counted = useRef(new HeightCounts());
  const tree = useRef<RowHeights | null>(null);
  /** What the tree was last brought in line with. */
  const synced = useRef<{ lines: readonly EstimateLine[]; count: number; hidden: readonly boolean[]; usual: number } | null>(null);

  const offsets = useMemo(() => {
    const known = heights.current;
    const usual = typical.current;
    const heightOf = (i: number) => (i >= lines.length ? usual : hidden[i] === true ? 0 : (known.get(lines[i]) ?? usual));
    const t = (tree.current ??= new RowHeights());
    const last = synced.current;
    const rows = Math.max(count, lines.length);
    if (last && last.lines.length === lines.length && last.count === rows && last.hidden === hidden && last.usual === usual) {
      // An edited line is a new object: it keeps the height of the one it replaces until it
      // is measured. A keystroke so changes no height, and only its row's entry if any.
      if (last.lines !== lines) {
        for (let i = 0; i < lines.length; i++) {
          const before = last.lines[i];
          if (before === lines[i]) continue;
          const h = known.get(before);
          if (h !== undefined && !known.has(lines[i])) known.set(lines[i], h);
          t.set(i, heightOf(i));
        }
      }
    } else {
      t.reset(rows, heightOf);
    }
    synced.current = { lines, count: rows, hidden, usual };
    return t;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a measurement changes the tree in place; `measured` says it did
  }, [lines, count, hidden, measured]);

  const latest = useRef({ offsets, lines, zoom, span });
  useLayoutEffect(() => {
    latest.current = { offsets, lines, zoom, span };
  });

  /** The band of the body in sight, in the table's pixels. */
  const view = useCallback((): { top: number; bottom: number } | null => {
    const scroller = scrollerRef.current;
    const body = bodyRef.current;
    if (!scroller || !body || scroller.clientHeight === 0 || onPaper()) return null;
    const scale = latest.current.zoom / 100;
    const top = (scroller.getBoundingClientRect().top - body.getBoundingClientRect().top) / scale;
    return { top, bottom: top + scroller.clientHeight / scale };
  }, [scrollerRef, bodyRef]);

  /**
   * Moves the window when the view has come near its edge, to its full reach, or (`quick`) only
   * over the rows the view needs; the new window, or null when it stays.
   */
  const follow = useCallback((quick = false): RowSpan | null => {
    const v = view();
    if (!v) return null;
    const drawn = latest.current.span;
    const needed = around(latest.current.offsets, v, NEAR_VIEWS);
    if (covers(drawn, needed)) return null;
    const full = around(latest.current.offsets, v, FAR_VIEWS);
    const next = quick ? spanToward(drawn, needed, full) : full;
    latest.current.span = next;
    return next;
  }, [view]);

  /** One step of the window toward its full reach around the view, or null when it is there. */
  const grow = useCallback((): RowSpan | null => {
    const v = view();
    if (!v) return null;
    const drawn = latest.current.span;
    const next = stepToward(drawn, around(latest.current.offsets, v, FAR_VIEWS), ADD_ROWS, DROP_ROWS);
    if (next.start === drawn.start && next.end === drawn.end) return null;
    latest.current.span = next;
    return next;
  }, [view]);

  // Scrolling draws the rows coming into sight within the same frame; the margins follow in
  // small steps, each after the last one's frame is painted.
  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const growLater = () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      frame = requestAnimationFrame(() => {
        timer = setTimeout(() => {
          const next = grow();
          if (!next) return;
          setSpan(next);
          growLater();
        }, 0);
      });
    };
    const onScroll = () => {
      const next = follow(true);
      if (next) flushSync(() => setSpan(next));
      growLater();
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    const resize = new ResizeObserver(onScroll);
    resize.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', onScroll);
      resize.disconnect();
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [scrollerRef, follow, grow]);

  // After a change of the rows' count or heights (lines added or removed, a filter, a row
  // measured) the window still has to cover the view. A keystroke changes neither: it does
  // not wait for the layout this reads.
  const laidOut = useRef({ count: -1, total: -1 });
  useLayoutEffect(() => {
    const count = offsets.count;
    const total = offsets.total;
    if (laidOut.current.count === count && Math.abs(laidOut.current.total - total) <= SAME_PX) return;
    // The first layout draws only what the view needs; the margins grow after the paint.
    const first = laidOut.current.count === -1;
    laidOut.current = { count, total };
    const next = follow(first);
    if (next) setSpan(next);
  }, [offsets, lines, hidden, measured, follow]);

  // Drawn rows are measured when they come and whenever their size changes.
  const observer = useRef<ResizeObserver | null>(null);
  const observed = useRef(new Set<Element>());
  useLayoutEffect(() => {
    const rows = new ResizeObserver((entries) => {
      if (onPaper()) return;
      const { lines: ls, offsets: o, zoom: z } = latest.current;
      const scale = z / 100;
      const v = view();
      const firstInSight = v ? rowAt(o, v.top) : 0;
      let shift = 0;
      let changed = false;
      for (const entry of entries) {
        const el = entry.target as HTMLElement;
        if (!el.isConnected) continue;
        const row = Number(el.dataset.row);
        const line = ls[row];
        if (!line) continue;
        const h = el.getBoundingClientRect().height / scale;
        if (h <= 0) continue;
        const before = heights.current.get(line) ?? typical.current;
        // The usual height is a plain row's: a format's larger font does not count.
        if (!line.format_json && !heights.current.has(line)) counted.current.add(h);
        heights.current.set(line, h);
        // The tree takes the height at once when it holds this very line; otherwise the next
        // render brings it in line.
        if (synced.current?.lines[row] === line && Math.abs(h - before) > SAME_PX) o.set(row, h);
        if (Math.abs(h - before) > SAME_PX) {
          changed = true;
          // Rows above the view growing or shrinking must not move what the user looks at.
          if (row < firstInSight) shift += h - before;
        }
      }
      // Rows not yet drawn count as the commonest height of those measured, not the smallest:
      // with names wrapped to two lines the smallest is a one-line section's, and each row
      // coming into sight would move every row after it.
      const usual = counted.current.commonest();
      if (usual !== null) {
        lastUsualPx = usual;
        // A guess within rounding of the rows stays: every unmeasured row keeps its place.
        if (Math.abs(usual - typical.current) > SAME_PX) {
          typical.current = usual;
          changed = true;
        }
      }
      if (!changed) return;
      const scroller = scrollerRef.current;
      // A view at the end stays at the end: the last rows, measured taller, are still in sight.
      const atEnd = scroller !== null && scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2;
      flushSync(() => setMeasured((n) => n + 1));
      if (scroller && atEnd) scroller.scrollTop = scroller.scrollHeight;
      else if (scroller && shift !== 0) scroller.scrollTop += shift * scale;
    });
    observer.current = rows;
    const seen = observed.current;
    return () => {
      rows.disconnect();
      seen.clear();
      observer.current = null;
    };
  }, [scrollerRef, view]);

  useLayoutEffect(() => {
    const body = bodyRef.current;
    const rows = observer.current;
    if (!body || !rows) return;
    const seen = observed.current;
    for (const el of seen) {
      if (!el.isConnected) {
        rows.unobserve(el);
        seen.delete(el);
      }
    }
    for (const el of body.children) {
      if (!seen.has(el) && (el as HTMLElement).dataset.row !== undefined) {
        rows.observe(el);
        seen.add(el);
      }
    }
  });

  return useMemo(
    () => drawnPieces(offsets, span, held, (r) => r < lines.length && hidden[r] !== true),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the tree changes in place: `measured` says when
    [offsets, span, held, hidden, lines, measured],
  );
}
