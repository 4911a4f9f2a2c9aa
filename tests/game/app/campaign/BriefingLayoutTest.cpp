// The briefing markup laid out for the tilted font: wrapping at blanks,
// line ends, skipped tags, link corners (also when a wrap moves them) and
// the limit of links a page keeps; and the quadrilateral hit test.
#include "app/campaign/BriefingLayout.h"
#include "app/campaign/SelectionArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Six font pixels a character, lines ten high.
BriefingLayout Layout() { return BriefingLayout([](unsigned char) { return 6.0f; }, 10.0f); }

std::string Display(const std::string& markup, float wrap)
{
    std::vector<BriefingLink> links;
    return Layout().Layout(markup, EkCoord2d(0, 0), 1.0f, 0.0f, wrap, -1, &links).display;
}

TEST(BriefingLayout, WrapsAtBlanksOutsideLinksAndKeepsLongWords)
{
    const std::string L30 = std::string(1, char(30)), L31 = std::string(1, char(31));
    const struct {
        const char* markup;
        float wrap;
        std::string display;
    } cases[] = {
        {"aaa bbb ccc", 40, "aaa\nbbb\nccc"},
        {"aaa bbb ccc", 66, "aaa bbb ccc"},   // 66 pixels: the whole line fits
        {"aaa bbb ccc", 65, "aaa bbb\nccc"},  // one less: the last word wraps
        {"abcdefghij", 30, "abcdefghij"},     // no blank to break at
        {"a<br> b", 100, "a\nb"},             // one blank after the tag dropped
        {"a<BR>  b", 100, "a\n b"},           // only one
        {"a<b>c</b>d", 100, "acd"},           // other tags skipped
        {"a\r\nb", 100, "a b"},               // CR a blank, LF ignored
        {"a < b", 100, "a < b"},              // no closing bracket: text
        {"x <img 'pic'>a b c</img>", 20, "x\n" + L30 + "a b c" + L31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display(c.markup, c.wrap), c.display) << c.markup << " at " << c.wrap;
}

TEST(BriefingLayout, LinksGetTheirCornersKindsAndPictures)
{
    std::vector<BriefingLink> links;
    const BriefingText text = Layout().Layout(
        "ab <img 'pic'>cd</img> <img 'NEXT_PAGE'>n</img> <img 'prev_page'>p</img> <img '../up'>u</img>",
        EkCoord2d(100, 200), 1.0f, 0.0f, 1000, 1, &links);
    ASSERT_EQ(links.size(), 4u);
    // "ab " is 18 pixels, "cd" 12 more: corners below and on the line.
    EXPECT_EQ(links[0].corner[0].x, 118);
    EXPECT_EQ(links[0].corner[0].y, 209);
    EXPECT_EQ(links[0].corner[1].x, 118);
    EXPECT_EQ(links[0].corner[1].y, 198);
    EXPECT_EQ(links[0].corner[2].x, 130);
    EXPECT_EQ(links[0].corner[2].y, 198);
    EXPECT_EQ(links[0].corner[3].x, 130);
    EXPECT_EQ(links[0].corner[3].y, 209);
    EXPECT_EQ(links[0].picture, "pic");
    EXPECT_EQ(links[0].kind, BriefingLink::kPicture);
    EXPECT_EQ(links[0].filter, 1);
    EXPECT_EQ(links[1].kind, BriefingLink::kNextPage);
    EXPECT_EQ(links[2].kind, BriefingLink::kPrevPage);
    EXPECT_EQ(links[3].picture, "") << "a picture name with a path is no picture";
    EXPECT_EQ(text.end.y, 210);
}

TEST(BriefingLayout, AWrapMovesALinksCornersToTheNewLine)
{
    std::vector<BriefingLink> links;
    // "aaaa " is 30 pixels; the link's word passes 40 and takes the link to
    // the second line, which starts one line lower and t x L to the left.
    const BriefingText text =
        Layout().Layout("aaaa <img 'p'>bbbb</img>", EkCoord2d(100, 200), 1.0f, 0.5f, 40, -1, &links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(text.display.find('\n'), 4u);
    EXPECT_FLOAT_EQ(links[0].corner[1].x, 95.0f);
    EXPECT_FLOAT_EQ(links[0].corner[1].y, 208.0f);
    EXPECT_FLOAT_EQ(links[0].corner[2].x, 119.0f);
    EXPECT_FLOAT_EQ(links[0].corner[2].y, 220.0f);
    EXPECT_FLOAT_EQ(text.end.x, 90.0f);
    EXPECT_FLOAT_EQ(text.end.y, 220.0f);
}

TEST(BriefingLayout, APageKeepsThirtyTwoLinksAndShowsTheRestAsText)
{
    std::string markup;
    for (int i = 0; i < 33; ++i)
        markup += "<img 'p'>w</img> ";
    std::vector<BriefingLink> links;
    const BriefingText text = Layout().Layout(markup, EkCoord2d(0, 0), 1.0f, 0.0f, 100000, -1, &links);
    EXPECT_EQ(links.size(), size_t(BriefingLayout::kMaxLinks));
    size_t marks = 0;
    for (char c : text.display)
        marks += c == 30;
    EXPECT_EQ(marks, 32u);
    // Links already on the page count: with 31 there, one more is kept.
    std::vector<BriefingLink> page(31);
    Layout().Layout("<img 'a'>x</img><img 'b'>y</img>", EkCoord2d(0, 0), 1.0f, 0.0f, 1000, -1, &page);
    EXPECT_EQ(page.size(), 32u);
    EXPECT_EQ(page.back().picture, "a");
}

TEST(BriefingLayout, PictureNamesArePlain)
{
    const struct {
        std::string name;
        bool plain;
    } cases[] = {{"pic_kitchen", true}, {"a-b", true}, {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
                 {"", false},           {"a b", false}, {"..\\x", false},           {"a/b", false}, {"a\"b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(BriefingLayout::IsPlainName(c.name), c.plain) << c.name;
}

TEST(SelectionArea, APointIsInsideOnTheInnerSideOfAllFourEdges)
{
    // The book of the selection page.
    const EkCoord2d book[4] = {{59, 72}, {266, 30}, {300, 170}, {77, 217}};
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {180, 120, true}, {59, 72, true},  {300, 170, true}, {162.5f, 51, true}, // corners and an edge count
        {58, 72, false},  {301, 170, false}, {180, 40, false}, {180, 220, false},  {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionArea::Contains(book, EkCoord2d(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

} // namespace
