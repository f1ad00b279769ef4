// The estimate commands through the dispatcher: shapes, defaults, the whole-estimate save and
// its rollback, line ids that survive saves, the copy for a new object and the list's totals.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "store/estimate_repository.h"
#include "store/estimate_writes.h"

namespace calcora {
namespace {

// These tests run the estimate commands against a real database and compare the JSON answers with
// what is read back. Most follow one path: create an estimate, change the payload it returned,
// save it, and then fetch it again or count rows in the tables. Line ids are given by the store,
// so a test that needs one in a formula saves first and takes it from the answer. Refused saves
// are checked twice, by the error text and by the stored estimate being unchanged. The last test
// leaves the commands aside and calls the store's write functions inside a transaction of its own.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Adds short forms to the command fixture. In these tests call gives the parsed answer of a
// command that must succeed, fail gives the error text of one that must not, and count runs a
// counting query on the database.
struct EstimateCommandsTest : test::CommandTest {
  Json create(const std::string& name) { return call("create_estimate", {{"objectName", name}}); }
  Json save(const Json& payload) { return call("save_estimate", {{"payload", payload}}); }
  // A line as the page sends it: only the required keys.
  static Json line(int sort_order, const char* type, const char* name, Json qty = nullptr, Json price = nullptr) {
    // The estimate_id of 0 belongs to no estimate here; the save puts the line under the estimate
    // named in the payload's header.
    return {{"estimate_id", 0}, {"sort_order", sort_order}, {"line_type", type},
            {"name", name},     {"quantity", qty},          {"unit_price", price}};
  }
};

// The page gets a complete estimate at once: the footer is a row in the database from the start,
// and the answer equals what a later fetch returns.
TEST_F(EstimateCommandsTest, CreateGivesEmptyEstimateWithStoredFooterInRecordKeyOrder) {
  Json created = create("");
  // Key order is part of the contract, so the names are compared as an ordered list.
  EXPECT_EQ(keys_of(created), (std::vector<std::string>{"estimate", "lines", "footer"}));
  EXPECT_EQ(keys_of(created["estimate"]),
            (std::vector<std::string>{"id", "object_name", "created_at", "updated_at", "mode", "mode_mask_json",
                                      "calc_params_json", "kp_json"}));
  EXPECT_EQ(created["estimate"]["object_name"], "");
  EXPECT_EQ(created["estimate"]["mode"], "simple");
  EXPECT_EQ(created["estimate"]["created_at"].get<std::string>().size(), 20u);  // 2026-01-02T03:04:05Z
  EXPECT_EQ(created["lines"], Json::array());
  int64_t id = created["estimate"]["id"];
  Json footer = {{"estimate_id", id},     {"materials", 0.0},          {"delivery", 0.0},
                 {"advance", 0.0},        {"show_materials", false},   {"show_delivery", false},
                 {"show_advance", false}, {"markup_formula", nullptr}, {"extras_json", nullptr}};
  // Compared as text, so the order of keys counts, and so does 0.0 against 0.
  EXPECT_EQ(created["footer"].dump(), footer.dump());
  EXPECT_EQ(call("get_estimate", {{"id", id}}), created);
  EXPECT_EQ(count("SELECT count(*) FROM estimate_footers WHERE estimate_id = " + std::to_string(id)), 1);
}

// Shows which parts of a payload are taken and which are replaced: name, lines and footer values
// come from the page, while the creation time and the footer's estimate id do not.
TEST_F(EstimateCommandsTest, SaveStoresLinesAsSentWithDefaults) {
  Json payload = create("Дом");
  int64_t id = payload["estimate"]["id"];
  std::string created_at = payload["estimate"]["created_at"];
  // A false creation time, which the save has to ignore in favour of the stored one.
  payload["estimate"]["created_at"] = "1999-01-01T00:00:00Z";
  payload["estimate"]["object_name"] = "Дом 2";
  // With the key gone, the mode falls back to "simple".
  payload["estimate"].erase("mode");
  // Orders 5, 5 and 2: repeated numbers and gaps are allowed and are kept as sent.
  payload["lines"] = Json::array(
      {line(5, "full", "Кладка", 2, 100), line(5, "fixed", "Вывоз", nullptr, nullptr), line(2, "section", "Раздел")});
  payload["lines"][1]["fixed_total"] = 1200;
  payload["footer"]["markup_formula"] = "работы * 0.1";
  payload["footer"]["estimate_id"] = 999;  // not used

  Json stored = save(payload);
  EXPECT_EQ(stored["estimate"]["created_at"], created_at);
  EXPECT_EQ(stored["estimate"]["object_name"], "Дом 2");
  EXPECT_EQ(stored["estimate"]["mode"], "simple");
  ASSERT_EQ(stored["lines"].size(), 3u);
  std::vector<int> orders;
  for (const auto& l : stored["lines"]) orders.push_back(l["sort_order"]);
  // Lines come back by sort_order, and the two with 5 keep the order they were sent in. That is
  // why the line with quantity 2 is at index 1 and the fixed one at index 2.
  EXPECT_EQ(orders, (std::vector<int>{2, 5, 5}));
  const Json& first = stored["lines"][1];
  EXPECT_EQ(keys_of(first),
            (std::vector<std::string>{"id", "estimate_id", "sort_order", "line_type", "name", "unit", "quantity",
                                      "unit_price", "fixed_total", "catalog_item_id", "name_bold", "category",
                                      "format_json", "sku", "cost_price", "formula"}));
  EXPECT_EQ(first["estimate_id"], id);
  // The page sent neither a category nor a bold flag, so this and the next check see the defaults.
  EXPECT_EQ(first["category"], "work");
  EXPECT_EQ(first["name_bold"], false);
  EXPECT_EQ(first["quantity"], 2.0);
  EXPECT_EQ(stored["lines"][2]["fixed_total"], 1200.0);
  EXPECT_EQ(stored["footer"]["estimate_id"], id);
  EXPECT_EQ(stored["footer"]["markup_formula"], "работы * 0.1");
  EXPECT_EQ(call("get_estimate", {{"id", id}}), stored);

  // An empty list is a real instruction: it removes the stored lines and is not read as "leave
  // them as they are".
  payload["lines"] = Json::array();
  EXPECT_EQ(save(payload)["lines"], Json::array());
  EXPECT_EQ(count("SELECT count(*) FROM estimate_lines"), 0);
}

// An editor that holds the lines asks for their ids and catalog links only; the rest of the
// answer is the stored estimate as a whole answer gives it. An unknown reply saves nothing.
TEST_F(EstimateCommandsTest, SaveAnswersIdsOnlyWhenAsked) {
  Json payload = create("Дом");
  payload["lines"] = Json::array({line(1, "full", "Кладка", 2, 100), line(0, "section", "Раздел")});
  Json item = call("save_catalog_item", Json{{"item", {{"name", "Кладка"}, {"category", "work"}, {"unit", "м³"}}}});
  // The link is put on the line with sort_order 1, which is sent first but stored second.
  payload["lines"][0]["catalog_item_id"] = item["id"];
  payload["estimate"]["object_name"] = "Дом 2";
  Json ids = call("save_estimate", {{"payload", payload}, {"reply", "ids"}});
  // Fetched anew, since the short answer has to agree with the stored rows position by position:
  // the page has nothing but the position to match ids to its lines.
  Json stored = call("get_estimate", {{"id", payload["estimate"]["id"]}});
  EXPECT_EQ(ids["estimate"], stored["estimate"]);
  EXPECT_EQ(ids["footer"], stored["footer"]);
  ASSERT_EQ(ids["lines"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(keys_of(ids["lines"][i]), (std::vector<std::string>{"id", "catalog_item_id"}));
    EXPECT_EQ(ids["lines"][i]["id"], stored["lines"][i]["id"]);
    EXPECT_EQ(ids["lines"][i]["catalog_item_id"], stored["lines"][i]["catalog_item_id"]);
  }
  EXPECT_EQ(ids["lines"][1]["catalog_item_id"], item["id"]);  // stored in order: the section first
  // Asking for "whole" by name gives the full stored estimate.
  Json whole = call("save_estimate", {{"payload", payload}, {"reply", "whole"}});
  EXPECT_EQ(whole, call("get_estimate", {{"id", payload["estimate"]["id"]}}));

  // The new name makes a save visible, so finding the old one afterwards proves that the bad reply
  // value was refused before anything was written.
  payload["estimate"]["object_name"] = "Не сохранится";
  EXPECT_EQ(fail("save_estimate", {{"payload", payload}, {"reply", "some"}}),
            "invalid args `reply` for command `save_estimate`: unknown variant `some`, expected `whole` or `ids`");
  EXPECT_EQ(call("get_estimate", {{"id", payload["estimate"]["id"]}})["estimate"]["object_name"], "Дом 2");
}

// An opening asks for a long estimate's first lines, then for the whole: the first answer is
// the whole answer cut after that many lines, with the count of all of them.
TEST_F(EstimateCommandsTest, FirstLinesAreTheWholeAnswerCutWithTheCountOfAll) {
  Json payload = create("Дом");
  // Two lines share sort_order 1, so a cut after two lines falls between them. The short answer
  // then has to order equal numbers just as the whole one does.
  payload["lines"] = Json::array({line(0, "section", "Раздел"), line(1, "full", "Кладка", 2, 100),
                                  line(1, "fixed", "Вывоз"), line(2, "full", "Штукатурка", 3, 50)});
  const int64_t id = payload["estimate"]["id"];
  Json whole = save(payload);
  // Covers no lines, a cut in the middle, one less than all, exactly all, and more than there are.
  for (int first : {0, 2, 3, 4, 10}) {
    Json cut = call("get_estimate", {{"id", id}, {"first_lines", first}});
    EXPECT_EQ(cut["line_count"], 4) << first;
    Json expected = whole;
    expected["lines"] = Json::array();
    for (int i = 0; i < std::min(first, 4); ++i) expected["lines"].push_back(whole["lines"][i]);
    // The count is the one key the whole answer lacks; without it the two must be equal.
    cut.erase("line_count");
    EXPECT_EQ(cut, expected) << first;
  }
  // A null limit means no limit, and the answer then carries no line count either.
  EXPECT_EQ(call("get_estimate", {{"id", id}, {"first_lines", nullptr}}), whole);
  EXPECT_EQ(fail("get_estimate", {{"id", id}, {"first_lines", -1}}),
            "invalid args `first_lines` for command `get_estimate`: invalid value: integer `-1`, expected u32");
  // A missing estimate is an error with a limit as well, not an empty answer with a count of 0.
  EXPECT_EQ(fail("get_estimate", {{"id", 777}, {"first_lines", 2}}), "Query returned no rows");
}

TEST_F(EstimateCommandsTest, FailedSaveChangesNothing) {
  Json payload = create("Баня");
  payload["lines"] = Json::array({line(0, "full", "Кладка", 2, 100)});
  Json before = save(payload);

  // The second line points at a catalog item that does not exist: the whole save rolls back.
  Json broken = before;
  // The name, the lines and the footer all change, so the comparison with the earlier state covers
  // each part of the estimate.
  broken["estimate"]["object_name"] = "Другое";
  // The first line is valid and only the second is not, so the save must also take back work that
  // was fine by itself.
  broken["lines"] = Json::array({line(0, "full", "Новая", 1, 1), line(1, "full", "Ссылка", 1, 1)});
  broken["lines"][1]["catalog_item_id"] = 424242;
  broken["footer"]["advance"] = 5;
  EXPECT_EQ(fail("save_estimate", {{"payload", broken}}), "FOREIGN KEY constraint failed");
  EXPECT_EQ(call("get_estimate", {{"id", before["estimate"]["id"]}}), before);

  // An estimate id without a row fails on the foreign key and writes nothing.
  Json orphan = before;
  orphan["estimate"]["id"] = 777;
  EXPECT_EQ(fail("save_estimate", {{"payload", orphan}}), "FOREIGN KEY constraint failed");
  // With the lines gone, the footer is what still refers to the missing estimate, so the save has
  // to fail even then.
  orphan["lines"] = Json::array();
  EXPECT_EQ(fail("save_estimate", {{"payload", orphan}}), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT count(*) FROM estimate_lines WHERE estimate_id = 777"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM estimate_footers WHERE estimate_id = 777"), 0);
}

// Each payload is a copy of a good one with a single field removed or spoiled, so the message can
// only be about that field. The argument is named first, then the field or the value.
TEST_F(EstimateCommandsTest, DecodingFailuresNameTheKeyAndTheField) {
  Json payload = create("Дом");
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  Json no_order = payload;
  no_order["lines"] = Json::array({line(0, "full", "x")});
  no_order["lines"][0].erase("sort_order");
  Json no_flag = payload;
  no_flag["footer"].erase("show_advance");
  Json no_created = payload;
  no_created["estimate"].erase("created_at");
  Json big_order = payload;
  big_order["lines"] = Json::array({line(0, "full", "x")});
  // 1 << 40 is 1099511627776, too large for the 32-bit order, and the message quotes it in full.
  big_order["lines"][0]["sort_order"] = int64_t(1) << 40;
  const Case cases[] = {
      {"get_estimate",
       {{"id", "5"}},
       "invalid args `id` for command `get_estimate`: invalid type: string \"5\", expected i64"},
      {"get_estimate", Json::object(), "command get_estimate missing required key id"},
      {"save_estimate",
       {{"payload", no_order}},
       "invalid args `payload` for command `save_estimate`: missing field `sort_order`"},
      {"save_estimate",
       {{"payload", no_flag}},
       "invalid args `payload` for command `save_estimate`: missing field `show_advance`"},
      {"save_estimate",
       {{"payload", no_created}},
       "invalid args `payload` for command `save_estimate`: missing field `created_at`"},
      {"save_estimate",
       {{"payload", big_order}},
       "invalid args `payload` for command `save_estimate`: invalid value: integer `1099511627776`, expected i32"},
      {"create_estimate",
       {{"objectName", nullptr}},
       "invalid args `objectName` for command `create_estimate`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.args.dump();
}

// Formulas name other lines by id, so a save that gave out new ids would break them. A line keeps
// its id when it already belongs to this estimate and the id appears for the first time in the
// payload.
TEST_F(EstimateCommandsTest, LineIdsSurviveSavesSoFormulaReferencesKeepWorking) {
  Json payload = create("Дом");
  Json other = create("Сарай");
  other["lines"] = Json::array({line(0, "full", "Чужая", 1, 1)});
  // This line lives in another estimate; its id is sent later as if it belonged here.
  int64_t foreign_id = save(other)["lines"][0]["id"];

  payload["lines"] = Json::array({line(0, "full", "Стены", 3, 100), line(1, "full", "Грунт", 6, 10)});
  // The first save is what gives the lines their ids; the formula below can be written only after
  // it.
  Json first = save(payload);
  int64_t walls = first["lines"][0]["id"];
  int64_t primer = first["lines"][1]["id"];

  // The page writes a reference to the first line and saves with the ids it holds.
  Json edited = first;
  std::string formula = "line:" + std::to_string(walls) + ".qty * 2";
  edited["lines"][1]["formula"] = formula;
  Json added = line(2, "full", "Новая", 1, 1);
  added["id"] = foreign_id;  // an id of another estimate's line is not taken over
  edited["lines"].push_back(added);
  Json copied = edited["lines"][0];
  copied["sort_order"] = 3;  // a second line sent with the same id gets a new one
  edited["lines"].push_back(copied);
  Json second = save(edited);
  ASSERT_EQ(second["lines"].size(), 4u);
  EXPECT_EQ(second["lines"][0]["id"], walls);
  EXPECT_EQ(second["lines"][1]["id"], primer);
  // The borrowed id is replaced by another, and the check two lines down shows that its real owner
  // still has it.
  EXPECT_NE(second["lines"][2]["id"], foreign_id);
  // The copy comes later in the list, so it is the one that gets a new id, while the first line
  // keeps its own and the formula stays true.
  EXPECT_NE(second["lines"][3]["id"], walls);
  EXPECT_EQ(call("get_estimate", {{"id", other["estimate"]["id"]}})["lines"][0]["id"], foreign_id);

  // Reopened and saved again, the reference still names the line it was written for.
  Json reopened = call("get_estimate", {{"id", payload["estimate"]["id"]}});
  // Sends back exactly what was fetched, as an editor does after reopening.
  Json third = save(reopened);
  EXPECT_EQ(third["lines"][1]["formula"], formula);
  EXPECT_EQ(third["lines"][0]["id"], walls);
  EXPECT_EQ(third["lines"][0]["name"], "Стены");
}

// The copy keeps prices, mode, parameters and the plain footer values. It starts again on what was
// measured, so quantities go to zero, and the markup formula and extras are dropped.
TEST_F(EstimateCommandsTest, DuplicateStartsANewObjectFromTheSource) {
  Json payload = create("Дом");
  payload["estimate"]["mode"] = "pro";
  payload["estimate"]["calc_params_json"] = R"({"room":{}})";
  // One line of each kind that matters: "full" and "quantity_only" lose their quantity in the
  // copy, and "fixed" keeps its 4 together with its total.
  payload["lines"] = Json::array({line(0, "full", "Кладка", 2, 100), line(1, "quantity_only", "Замер", 7),
                                  line(2, "fixed", "Вывоз", 4), line(3, "full", "Раствор", 9, 10)});
  payload["lines"][2]["fixed_total"] = 1200;
  payload["footer"] = {{"estimate_id", 0},
                       {"materials", 500},
                       {"delivery", 3000},
                       {"advance", 100},
                       {"show_materials", true},
                       {"show_delivery", false},
                       {"show_advance", true},
                       {"markup_formula", "работы * 0.1"},
                       {"extras_json", R"([{"amount":5}])"}};
  Json source = save(payload);
  int64_t first_id = source["lines"][0]["id"];
  // The source needs a second save, because the id its formula refers to is known only from the
  // answer to the first.
  payload = source;
  // One reference to a line that exists and one to a line that does not, to see that only the
  // first is rewritten.
  payload["lines"][3]["formula"] = "line:" + std::to_string(first_id) + ".price + line:999999.qty";
  source = save(payload);

  Json copy = call("duplicate_estimate", {{"id", source["estimate"]["id"]}});
  // The copy is an estimate of its own, so later edits to it cannot reach the source.
  EXPECT_NE(copy["estimate"]["id"], source["estimate"]["id"]);
  EXPECT_EQ(copy["estimate"]["object_name"], "Дом - новый объект");
  EXPECT_EQ(copy["estimate"]["mode"], "pro");
  EXPECT_EQ(copy["estimate"]["calc_params_json"], R"({"room":{}})");
  ASSERT_EQ(copy["lines"].size(), 4u);
  EXPECT_EQ(copy["lines"][0]["quantity"], 0.0);
  EXPECT_EQ(copy["lines"][0]["unit_price"], 100.0);
  EXPECT_EQ(copy["lines"][1]["quantity"], 0.0);
  EXPECT_EQ(copy["lines"][2]["quantity"], 4.0);
  EXPECT_EQ(copy["lines"][2]["fixed_total"], 1200.0);
  // The copy's formula names the copy's own line; a reference to no line stays as written.
  EXPECT_EQ(copy["lines"][3]["formula"],
            "line:" + std::to_string(copy["lines"][0]["id"].get<int64_t>()) + ".price + line:999999.qty");
  Json footer = copy["footer"];
  EXPECT_EQ(footer["materials"], 500.0);
  EXPECT_EQ(footer["delivery"], 3000.0);
  EXPECT_EQ(footer["advance"], 100.0);
  EXPECT_EQ(footer["show_materials"], true);
  EXPECT_EQ(footer["show_advance"], true);
  // Both were set in the source, so null here means they were left out on purpose and not merely
  // missing.
  EXPECT_TRUE(footer["markup_formula"].is_null());
  EXPECT_TRUE(footer["extras_json"].is_null());
  // The source is untouched.
  EXPECT_EQ(call("get_estimate", {{"id", source["estimate"]["id"]}}), source);
  EXPECT_EQ(fail("duplicate_estimate", {{"id", 4242}}), "Query returned no rows");
}

// Each estimate stands for one case of the total: A has markup and extras, B has neither lines nor
// a footer row, C has a markup that cannot be computed, D has only a delivery.
TEST_F(EstimateCommandsTest, ListShowsGrandTotalsMostRecentFirst) {
  Json a = create("A");
  a["lines"] = Json::array({line(0, "full", "Работа", 10, 100), line(1, "full", "Кирпич", 2, 50)});
  // Counted as material, this line stays out of the works that the markup is taken from.
  a["lines"][1]["category"] = "material";
  a["footer"]["markup_formula"] = "работы * 0.1";
  a["footer"]["extras_json"] = R"([{"amount":7}])";
  a["footer"]["advance"] = 500;
  a["footer"]["show_advance"] = true;
  save(a);
  Json b = create("B");  // no lines, footer row removed below: the default footer
  Json c = create("C");
  c["lines"] = Json::array({line(0, "full", "x", 1, 1)});
  c["footer"]["markup_formula"] = "works / 0";
  save(c);
  Json d = create("D");  // no lines, but a delivery that is switched on
  d["footer"]["delivery"] = 300;
  d["footer"]["show_delivery"] = true;
  save(d);
  state.with_db([&](Database& db) {
    // The id is a JSON integer, so dump gives plain digits that can be joined to the query.
    db.exec("DELETE FROM estimate_footers WHERE estimate_id = " + b["estimate"]["id"].dump());
    // Fixed time stamps make the order certain: D, A, C, B.
    db.exec(
        "UPDATE estimates SET updated_at = CASE object_name WHEN 'D' THEN '2026-01-04T00:00:00Z' "
        "WHEN 'A' THEN '2026-01-03T00:00:00Z' WHEN 'C' THEN '2026-01-02T00:00:00Z' "
        "ELSE '2026-01-01T00:00:00Z' END");
  });

  Json list = call("list_estimates", Json::object());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(keys_of(list[0]),
            (std::vector<std::string>{"id", "object_name", "created_at", "updated_at", "total", "mode"}));
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry["object_name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"D", "A", "C", "B"}));
  // The delivery counts because it is switched on, even with no lines at all.
  EXPECT_EQ(list[0]["total"], 300.0);
  // Works 10 * 100 = 1000, material 2 * 50 = 100, markup a tenth of the works = 100, extras 7:
  // 1207 in all. The advance of 500 is shown but does not lower the total.
  EXPECT_EQ(list[1]["total"], 1000 + 100 + 100 + 7.0);  // markup and extras in, advance not taken off
  // A total that cannot be computed is null for that entry alone; the rest of the list still
  // arrives.
  EXPECT_TRUE(list[2]["total"].is_null());              // a markup dividing by zero
  // Without a footer row the estimate is still listed, with nothing to add.
  EXPECT_EQ(list[3]["total"], 0.0);
  EXPECT_EQ(list[3]["mode"], "simple");
}

// Deleting the header has to clear the rows that belong to it in the other two tables.
TEST_F(EstimateCommandsTest, DeleteTakesLinesAndFooterAlong) {
  Json payload = create("Дом");
  payload["lines"] = Json::array({line(0, "full", "x", 1, 1)});
  save(payload);
  Json id = payload["estimate"]["id"];
  EXPECT_EQ(call("delete_estimate", {{"id", id}}), nullptr);
  EXPECT_EQ(fail("get_estimate", {{"id", id}}), "Query returned no rows");
  // Counts are never negative, so a sum of 0 means that both tables are empty.
  EXPECT_EQ(count("SELECT count(*) FROM estimate_lines") + count("SELECT count(*) FROM estimate_footers"), 0);
  EXPECT_EQ(call("delete_estimate", {{"id", id}}), nullptr);  // a missing id is no error
  EXPECT_EQ(call("list_estimates", Json::object()), Json::array());
}

// Calls the write functions directly, because the commands give no way to keep a transaction open
// around several of them.
TEST_F(EstimateCommandsTest, WritesNestInsideATransactionTheCallerHasOpen) {
  // An import writes several estimates in its own transaction; its rollback takes them all back,
  // and a failed write inside it undoes only itself.
  state.with_db([](Database& db) {
    // It is never committed, so leaving the block rolls back everything written inside it.
    Transaction outer(db);
    int64_t id = insert_new_estimate(db, "Импорт");
    SaveEstimatePayload payload;
    payload.estimate.id = id;
    payload.footer = default_footer(id);
    // Two lines with nothing but default values, enough to count.
    payload.lines.resize(2);
    save_estimate_whole(db, payload);
    // Puts a second estimate into the same transaction, so the rollback has more than one to undo.
    insert_estimate_copy(db, payload);
    // No catalog item has this id, so the save fails on its foreign key.
    payload.lines[1].catalog_item_id = 424242;
    EXPECT_THROW(save_estimate_whole(db, payload), DbError);
    // The failed save has undone only its own changes: the two lines of the earlier save are still
    // there, and the outer transaction can still be used.
    EXPECT_EQ(read_estimate_lines(db, id).size(), 2u);
  });
  // Both tables are empty again, so neither the inner saves nor the copy outlived the outer
  // rollback.
  EXPECT_EQ(count("SELECT count(*) FROM estimates") + count("SELECT count(*) FROM estimate_lines"), 0);
}

}  // namespace
}  // namespace calcora
