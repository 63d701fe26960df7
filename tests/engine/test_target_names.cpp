#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/target_names.h"

namespace bj::engine {
namespace {

struct PlanCase {
  const char* name;
  std::vector<PlannedSource> sources;  // in list order
  std::vector<std::string> targets;
  std::string_view namePrefix = {};
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PlanTargetNamesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTargetNamesTest, GivesEveryRowAFreeName) {
  EXPECT_EQ(PlanTargetNames(GetParam().sources, GetParam().namePrefix), GetParam().targets);
}

// In place: the sources lie in the folder the outputs go to.
PlannedSource Here(std::string_view name) { return {name, true}; }
// Elsewhere: a separate save folder.
PlannedSource Away(std::string_view name) { return {name, false}; }

INSTANTIATE_TEST_SUITE_P(
    Lists, PlanTargetNamesTest,
    ::testing::Values(
        PlanCase{"BaseNameWithJpg",
                 {Away("a.png"), Away("x.y.jpeg"), Away("IMG_1.JPG")},
                 {"a.jpg", "x.y.jpg", "IMG_1.jpg"}},
        PlanCase{"TheLaterRowOfTwoNamesGetsASuffix",
                 {Away("a.jpg"), Away("a.png")},
                 {"a.jpg", "a_1.jpg"}},
        // In place the JPEG replaces itself; the PNG must not replace it.
        PlanCase{
            "InPlaceAJpegKeepsItsOwnName", {Here("a.jpg"), Here("a.png")}, {"a.jpg", "a_1.jpg"}},
        // a.jpeg comes first in the list, but a.jpg is another picture of the list.
        PlanCase{
            "NoOutputReplacesAnotherSource", {Here("a.jpeg"), Here("a.jpg")}, {"a_1.jpg", "a.jpg"}},
        PlanCase{"ElsewhereTheFirstRowKeepsTheName",
                 {Away("a.jpeg"), Away("a.jpg")},
                 {"a.jpg", "a_1.jpg"}},
        PlanCase{"SuffixesSkipNamesTakenEitherWay",
                 {Here("a.jpg"), Here("a_1.jpg"), Here("a.png"), Here("a.tif")},
                 {"a.jpg", "a_1.jpg", "a_2.jpg", "a_3.jpg"}},
        // A memory card compares names without letter case.
        PlanCase{
            "LetterCaseDoesNotMakeANameFree", {Away("A.jpg"), Away("a.png")}, {"A.jpg", "a_1.jpg"}},
        PlanCase{"InPlaceUpperCaseJpgWritesItsOwnName", {Here("IMG_1.JPG")}, {"IMG_1.jpg"}},
        PlanCase{"InPlaceUpperCaseJpgBesideItsLowerCaseTwin",
                 {Here("a.JPG"), Here("a.jpg")},
                 {"a_1.jpg", "a.jpg"}},
        PlanCase{"ABlankAfterTheLastDotMeansNoExtension",
                 {Away("v1. final"), Away("v1. final.png")},
                 {"v1. final.jpg", "v1. final_1.jpg"}},
        PlanCase{"NoExtension", {Away("photo")}, {"photo.jpg"}},
        // Names are bytes: a GBK name keeps its bytes, a "{|}" stays in the name.
        PlanCase{"AnyBytes",
                 {Away("\xd5\xd5.png"), Away("a{|}b.jpg"), Away("\xd5\xd5.jpg")},
                 {"\xd5\xd5.jpg", "a{|}b.jpg", "\xd5\xd5_1.jpg"}},
        // The save folder "/p/x" puts x in front of every output: xa.jpg is a picture.
        PlanCase{"ASaveFolderWithoutSlashPrefixesTheNames",
                 {Here("xa.jpg"), Here("a.png")},
                 {"xa.jpg", "a_1.jpg"},
                 "x"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlanTargetNames, ThousandsOfOneNameStayQuick) {
  std::vector<PlannedSource> sources(20000, Away("same.png"));
  const std::vector<std::string> names = PlanTargetNames(sources);
  ASSERT_EQ(names.size(), sources.size());
  EXPECT_EQ(names.front(), "same.jpg");
  EXPECT_EQ(names[1], "same_1.jpg");
  EXPECT_EQ(names.back(), "same_19999.jpg");
}

}  // namespace
}  // namespace bj::engine
