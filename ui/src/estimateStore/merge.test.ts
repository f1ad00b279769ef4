import { afterEach, describe, expect, it, vi } from 'vitest';
import { bodyParts, commandArgsText } from '../platform';
import type { EstimateLine, EstimatePayload } from '../model/types';
import { saveArgs, savePayload } from './merge';
import { prepareBody } from './saveBody';

const data = (lines: Partial<EstimateLine>[]): EstimatePayload => ({
  estimate: { id: 3, object_name: 'Дом "у реки"', created_at: 'c', updated_at: 'u', mode: 'simple', mode_mask_json: null, calc_params_json: '{"a":1}', kp_json: null },
  lines: lines.map((l, i) => ({ estimate_id: 3, sort_order: i, line_type: 'full', name: '', ...l })),
  footer: { estimate_id: 3, materials: 0, delivery: 0, advance: 0, show_materials: false, show_delivery: false, show_advance: false, markup_formula: null, extras_json: null },
});

describe('the text a save sends', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('in the desktop window, where it travels as text, writes again only the run of an edited line', () => {
    vi.stubGlobal('window', { webkit: { messageHandlers: { calcora: { postMessage: async () => 'null' } } } });
    vi.useFakeTimers();
    const many = data(Array.from({ length: 1000 }, (_, i) => ({ id: i + 1, name: `Позиция ${i}`, quantity: i, unit_price: 10 })));
    // The runs prepared while the page is idle after an opening are the texts the saves send.
    prepareBody(many.lines);
    vi.runAllTimers();
    const edited = { ...many, lines: many.lines.map((l, i) => (i === 600 ? { ...l, name: 'Изменена' } : l)) };
    const stringify = vi.spyOn(JSON, 'stringify');
    const text = commandArgsText(saveArgs(edited));
    // One run of 256 lines, the header and the footer; not the thousand lines.
    expect(stringify.mock.calls.length).toBeLessThan(300);
    expect(JSON.parse(text)).toEqual({ payload: savePayload(edited), reply: 'ids' });
  });

  it('reads back as the payload, positions counted over the named lines, before and after an edit', () => {
    const first = data([
      { id: 1, name: 'Кладка\n"в полкирпича"', quantity: 2.5, unit_price: 100, formula: null },
      { name: '   ' },
      { name: 'Раствор', line_type: 'section', quantity: undefined, sort_order: 9 },
      { id: 4, name: 'Бетон \\ М300', catalog_item_id: 12, format_json: '{"bold":true}' },
    ]);
    expect(JSON.parse(commandArgsText(saveArgs(first)))).toEqual({ payload: savePayload(first), reply: 'ids' });
    // The same lines again, one edited: the kept texts of the others still give the right positions.
    const edited = { ...first, lines: [first.lines[0], first.lines[2], { ...first.lines[3], quantity: 7 }, first.lines[1]] };
    const sent = JSON.parse(commandArgsText(saveArgs(edited)));
    expect(sent).toEqual({ payload: savePayload(edited), reply: 'ids' });
    expect(sent.payload.lines.map((l: EstimateLine) => l.sort_order)).toEqual([0, 1, 2]);
  });

  it('sends the same text as pieces, over many runs of lines, after an edit, a removal and a blank line', async () => {
    const many = data(Array.from({ length: 700 }, (_, i) => ({ id: i + 1, name: `Позиция ${i}`, quantity: i, unit_price: 10 })));
    const edits = [
      many,
      { ...many, lines: many.lines.map((l, i) => (i === 300 ? { ...l, name: 'Изменена' } : l)) },
      { ...many, lines: many.lines.slice(1) },
      { ...many, lines: [...many.lines.slice(0, 5), { ...many.lines[5], name: '' }, ...many.lines.slice(6)] },
    ];
    for (const d of edits) {
      const args = saveArgs(d);
      const text = commandArgsText(args);
      expect(JSON.parse(text)).toEqual({ payload: savePayload(d), reply: 'ids' });
      expect(text).toBe(JSON.stringify(args));
      expect(await new Blob(bodyParts(args)).text()).toBe(text);
    }
  });
});
