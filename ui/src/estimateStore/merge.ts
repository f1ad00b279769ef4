// Joins the reply of a save with what the page holds now: the user may have typed while
// the save ran, and those edits must survive.

import { withJsonBody } from '../platform';
import { isBlankName, newEmptyLine, renumber, type EstimateLine, type EstimatePayload, type SavedIds } from '../model/types';
import { estimateBody } from './saveBody';

export function mergeSaveReply(current: EstimatePayload, reply: SavedIds): EstimatePayload {
  const id = reply.estimate.id;
  const estimate = {
    ...current.estimate,
    id,
    created_at: reply.estimate.created_at,
    updated_at: reply.estimate.updated_at,
  };
  // The page holds at least one line while an estimate is open; without one, the user has
  // nothing to type into but a new empty line.
  if (current.lines.length === 0) return { estimate, lines: [newEmptyLine(id, 0)], footer: current.footer };
  // The reply's lines match, in order, the page's lines that have a name (blank ones were not sent).
  // Lines inserted while the save ran shift that match; an id that a line already holds is
  // therefore never handed to a second line, so two lines can never share one id.
  const taken = new Set(current.lines.map((l) => l.id).filter((v): v is number => typeof v === 'number'));
  let next = 0;
  // A line the reply changes nothing in stays the same object, so the grid redraws only what changed.
  const lines = current.lines.map((line) => {
    const base = line.estimate_id === id ? line : { ...line, estimate_id: id };
    if (isBlankName(line)) return base;
    const counterpart = reply.lines[next++];
    if (!counterpart) return base;
    let merged = base;
    if (line.id == null && counterpart.id != null && !taken.has(counterpart.id)) {
      merged = { ...merged, id: counterpart.id };
      taken.add(counterpart.id);
    }
    if (line.catalog_item_id == null && counterpart.catalog_item_id != null) merged = { ...merged, catalog_item_id: counterpart.catalog_item_id };
    return merged;
  });
  return { estimate, lines: renumber(lines), footer: current.footer };
}

/** The payload a save sends: named lines only, numbered 0, 1, 2, … . */
export function savePayload(data: EstimatePayload): EstimatePayload {
  return payloadOf(data, namedLines(data));
}

function payloadOf(data: EstimatePayload, named: EstimateLine[]): EstimatePayload {
  return { estimate: data.estimate, lines: renumber(named), footer: data.footer };
}

function namedLines(data: EstimatePayload) {
  return data.lines.filter((l) => !isBlankName(l));
}

/**
 * The arguments of the save: the payload, whose JSON text is joined from the texts kept for
 * its runs of lines (see saveBody), and the lean reply, since the page holds the lines already.
 */
export function saveArgs(data: EstimatePayload): { payload: EstimatePayload; reply: 'ids' } {
  // The store's own line objects, whose kept texts serve again; the body numbers them.
  const named = namedLines(data);
  return withJsonBody({ payload: payloadOf(data, named), reply: 'ids' as const }, estimateBody(data.estimate, named, data.footer));
}
