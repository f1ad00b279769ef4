// The figures of the open estimate, recomputed on every change, with the markup asked of the
// native side 300 ms after the last change of its inputs. Until the answer comes the previous
// markup counts; an answer to an older request is dropped.

import { useEffect, useMemo, useRef, useState } from 'react';
import type { EstimateLine, EstimatePayload } from '../../../model/types';
import { DebouncedLatest } from '../../../totals/debouncedLatest';
import { evaluateMarkupExpr, markupFromFailure, NO_MARKUP, type MarkupResult } from '../../../totals/markup';
import { bucketsOf, markupExpression, markupVariables, sumLines, totalsOf, type EstimateTotals, type LineSums, type MarkupVariables } from '../../../totals/totals';

export const MARKUP_DELAY_MS = 300;

export interface EstimateFigures {
  totals: EstimateTotals;
  markup: MarkupResult;
}

type MarkupRequest = { expr: string; vars: MarkupVariables };

export function useEstimateTotals(data: EstimatePayload): EstimateFigures {
  const { footer } = data;
  // The sums over every line count in the keystroke's own render (a quarter of a millisecond
  // for 10,000 lines). While they stay the same (a name typed) they stay the same object, so
  // nothing that shows the figures is drawn again; the totals panel itself follows a change in
  // a render of its own, after the typed cell is painted (DeferredTotalsPanel).
  const sums = useStableSums(data.lines);
  const buckets = useMemo(() => bucketsOf(sums, footer), [sums, footer]);
  const [markup, setMarkup] = useState<MarkupResult>(NO_MARKUP);
  const requests = useRef<DebouncedLatest<MarkupRequest, MarkupResult> | null>(null);
  requests.current ??= new DebouncedLatest<MarkupRequest, MarkupResult>({
    delayMs: MARKUP_DELAY_MS,
    run: ({ expr, vars }) => evaluateMarkupExpr(expr, vars),
    onResult: setMarkup,
    onError: (e) => setMarkup(markupFromFailure(e)),
  });

  const expr = markupExpression(footer);
  const vars = useMemo(() => markupVariables(buckets, footer), [buckets, footer]);
  // The request depends on the values only, not on which objects hold them.
  const key = expr === null ? '' : JSON.stringify([expr, vars]);

  useEffect(() => {
    const r = requests.current!;
    if (key === '') {
      r.cancel();
      setMarkup(NO_MARKUP);
      return;
    }
    const [e, v] = JSON.parse(key) as [string, MarkupVariables];
    r.request({ expr: e, vars: v });
  }, [key]);

  useEffect(() => () => requests.current?.cancel(), []);

  const totals = useMemo(() => totalsOf(buckets, footer, expr === null ? 0 : markup.value), [buckets, footer, expr, markup.value]);
  const shownMarkup = expr === null ? NO_MARKUP : markup;
  return useMemo(() => ({ totals, markup: shownMarkup }), [totals, shownMarkup]);
}

/** The lines' sums, the same object as long as they come out the same. */
function useStableSums(lines: readonly EstimateLine[]): LineSums {
  const last = useRef<LineSums | null>(null);
  return useMemo(() => {
    const sums = sumLines(lines);
    const before = last.current;
    if (before && before.works === sums.works && before.materials === sums.materials && before.equipment === sums.equipment) return before;
    last.current = sums;
    return sums;
  }, [lines]);
}
