// The SARIF log read back with a JSON parser of its own and checked field
// by field, as a code-scanning service reads it.
#include "sarif.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Three shapes of place: a script line with a source, a map cell without a line, and a record of a
// BRAX2 file. The first test reads the results in this order.
std::vector<Finding> Findings() {
  Finding script;
  script.kind = Kind::Untranslated;
  script.at = {Side::Keln, "TOWN.KSC", "Town Hall.ksc", 6, 2};
  script.source = {Side::Brax2, "TOWN.REF", "town.ref", 5, 1};
  // The top bit is set, so a signed conversion on the way to the 16 digits would show.
  script.fingerprint = 0xfedcba9876543210ull;
  // Byte 0x82 is an e with an acute accent in code page 437; the log must hold it as U+00E9.
  script.message = "\"@window 3\" passed into the KSC script untranslated \x82";
  Finding cell;
  cell.kind = Kind::HotNoScript;
  cell.at = {Side::Keln, "KMAP.DAT", "", 0, 0};
  cell.screen = 7321;
  cell.screen_name = "Town Square";
  cell.x = 38;
  cell.y = 13;
  cell.message = "hot spot KSX *3EVENT#fountain: no script EVENT.KSC in the KELN folder";
  Finding record;
  record.kind = Kind::MapUnplaced;
  record.at = {Side::Brax2, "MAP.DAT", "", 0, 0};
  record.record = 9;
  record.message = "left out";
  return {script, cell, record};
}

// Parses the whole report first, so a missing comma or bracket fails before a field is compared,
// then follows the head, the rules, the folders and the three results.
TEST(Sarif, TheLogReadsBackFieldByField) {
  const json log = json::parse(FindingReport(Findings(), {"old/brax2", "/home/me/New Keln"}, ReportFormat::Sarif));
  EXPECT_EQ(log["version"], "2.1.0");
  EXPECT_EQ(log["$schema"], "https://json.schemastore.org/sarif-2.1.0.json");
  ASSERT_EQ(log["runs"].size(), 1u);
  const json& run = log["runs"][0];

  const json& driver = run["tool"]["driver"];
  EXPECT_EQ(driver["name"], "brax2keln");
  EXPECT_EQ(driver["version"], KIT_VERSION);
  const json& rules = driver["rules"];
  // Must hold before the loop indexes rules: operator[] on a const json does not check the index.
  ASSERT_EQ(rules.size(), AllKinds().size());
  for (const KindInfo& k : AllKinds()) {
    // Taken by enum value, not by loop position, since ruleIndex is that value.
    const json& rule = rules[static_cast<std::size_t>(k.kind)];
    SCOPED_TRACE(k.code);
    EXPECT_EQ(rule["id"], k.code);
    EXPECT_EQ(rule["shortDescription"]["text"], k.summary);
    EXPECT_EQ(rule["fullDescription"]["text"], k.meaning);
    const std::string help = rule["help"]["text"];
    EXPECT_NE(help.find(k.matters), std::string::npos);
    EXPECT_NE(help.find(k.mend), std::string::npos);
    EXPECT_EQ(rule["defaultConfiguration"]["level"], SeverityName(k.severity));
  }

  // A relative folder leans on %SRCROOT%; the absolute one below stands by itself, with its blank
  // encoded.
  EXPECT_EQ(run["originalUriBaseIds"]["BRAX2_DIR"]["uri"], "old/brax2/");
  EXPECT_EQ(run["originalUriBaseIds"]["BRAX2_DIR"]["uriBaseId"], "%SRCROOT%");
  EXPECT_EQ(run["originalUriBaseIds"]["KELN_DIR"]["uri"], "file:///home/me/New%20Keln/");
  EXPECT_FALSE(run["originalUriBaseIds"]["KELN_DIR"].contains("uriBaseId"));

  const json& results = run["results"];
  ASSERT_EQ(results.size(), 3u);
  const json& script = results[0];
  EXPECT_EQ(script["ruleId"], "UNTRANSLATED");
  EXPECT_EQ(script["ruleIndex"], static_cast<int>(Kind::Untranslated));
  // Follows ruleIndex as a reader of the log would, to the rule with the same id.
  EXPECT_EQ(rules[script["ruleIndex"].get<std::size_t>()]["id"], script["ruleId"]);
  EXPECT_EQ(script["level"], "warning");
  EXPECT_EQ(script["message"]["text"], "\"@window 3\" passed into the KSC script untranslated \u00e9");
  const json& where = script["locations"][0]["physicalLocation"];
  // The name on disk wins over TOWN.KSC, and its blank is encoded.
  EXPECT_EQ(where["artifactLocation"]["uri"], "Town%20Hall.ksc");
  EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "KELN_DIR");
  EXPECT_EQ(where["region"]["startLine"], 6);
  EXPECT_EQ(where["region"]["startColumn"], 2);
  const json& from = script["relatedLocations"][0]["physicalLocation"];
  EXPECT_EQ(from["artifactLocation"]["uri"], "town.ref");
  EXPECT_EQ(from["artifactLocation"]["uriBaseId"], "BRAX2_DIR");
  EXPECT_EQ(from["region"]["startLine"], 5);
  EXPECT_EQ(script["partialFingerprints"]["brax2kelnFinding/v1"], "fedcba9876543210");

  const json& cell = results[1];
  EXPECT_EQ(cell["level"], "error");
  EXPECT_EQ(cell["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "KMAP.DAT");
  EXPECT_FALSE(cell["locations"][0]["physicalLocation"].contains("region"));
  // A cell has no region, so its place reaches the reader as text in front of the message and as
  // properties.
  EXPECT_EQ(cell["message"]["text"],
            "screen 7321 (Town Square) cell 38,13: hot spot KSX *3EVENT#fountain: no script EVENT.KSC in the KELN folder");
  EXPECT_EQ(cell["properties"]["screen"], 7321);
  EXPECT_EQ(cell["properties"]["screenName"], "Town Square");
  EXPECT_EQ(cell["properties"]["x"], 38);
  EXPECT_EQ(cell["properties"]["y"], 13);
  EXPECT_FALSE(cell.contains("relatedLocations"));

  const json& record = results[2];
  EXPECT_EQ(record["locations"][0]["physicalLocation"]["artifactLocation"]["uriBaseId"], "BRAX2_DIR");
  EXPECT_EQ(record["properties"]["record"], 9);
}

// With no Add call the head and Finish alone must make a log that parses, with an empty array
// rather than a null.
TEST(Sarif, AnEmptyCheckIsAValidLog) {
  const json log = json::parse(FindingReport({}, {"a", "b"}, ReportFormat::Sarif));
  EXPECT_TRUE(log["runs"][0]["results"].is_array());
  EXPECT_TRUE(log["runs"][0]["results"].empty());
}

// Relative folders keep their form and end in exactly one slash; "#" must be encoded, as it would
// start a fragment.
TEST(Sarif, FoldersAndNamesAsUris) {
  for (const auto& [folder, uri] : std::vector<std::pair<std::string, std::string>>{
           {"keln", "keln/"}, {"./keln/", "./keln/"}, {".", "./"}, {"/srv/w", "file:///srv/w/"},
           {"C:\\KELN\\My World", "file:///C:/KELN/My%20World/"}, {"a#b", "a%23b/"}}) {
    EXPECT_EQ(FolderUri(folder), uri) << folder;
  }
  // Encoding goes by byte: the two UTF-8 bytes of one letter give two groups, %C3 and %A9.
  EXPECT_EQ(UriSegment("Caf\xC3\xA9 #1.ksc"), "Caf%C3%A9%20%231.ksc");
}

}  // namespace
