#include "GuiArt.h"

#include "Picture.h"

#include <cstdio>
#include <functional>
#include <string>

using frontgen::Picture;
using frontgen::Point;

namespace guigen {
namespace {

constexpr uint32_t kEdgeDark = 0xFF0E1620u;
constexpr uint32_t kEdgeLight = 0xFF8FA6BEu;
constexpr uint32_t kBody = 0xFF33475Cu;
constexpr uint32_t kCaptionTop = 0xFF3C6E9Eu;
constexpr uint32_t kCaptionLow = 0xFF1E3D5Eu;
constexpr uint32_t kFace = 0xFF56708Au;
constexpr uint32_t kFaceLight = 0xFF9DB4CBu;
constexpr uint32_t kFacePushed = 0xFF2D4257u;
constexpr uint32_t kArrow = 0xFFE8EEF4u;

class Writer {
public:
    explicit Writer(const std::string& dir) : m_dir(dir) {}
    // A texture of w x h drawn by draw; with alpha it starts transparent.
    // After the first failure it writes nothing more.
    void Make(const char* name, int w, int h, bool alpha, const std::function<void(Picture&)>& draw)
    {
        if (!m_ok)
            return;
        Picture pic(w, h);
        if (alpha)
            pic.Clear(0, 0, w, h);
        draw(pic);
        if (!pic.SaveTile(m_dir + "/" + name + ".gti", 0, 0, w, h, alpha)) {
            std::fprintf(stderr, "guigen: cannot write %s/%s.gti\n", m_dir.c_str(), name);
            m_ok = false;
        }
    }
    bool Ok() const { return m_ok; }

private:
    std::string m_dir;
    bool m_ok = true;
};

// The outer frame (style 1): 12 wide sides, a 32 high caption band, a 15
// high bottom; corners 12 x 32 (the toolkit draws every corner at the
// top-left corner's size).
void Frame(Writer& out)
{
    const int cw = 12, ch = 32, bh = 15;
    auto caption = [](Picture& p, int x, int w) {
        p.Fill(x, 0, w, ch, kBody);
        p.Bands(x, 4, w, 22, kCaptionTop, kCaptionLow, 11);
        p.Fill(x, 0, w, 1, kEdgeLight);
        p.Fill(x, 26, w, 1, kEdgeLight);
        p.Fill(x, ch - 1, w, 1, kEdgeDark);
    };
    out.Make("frame_top", 16, ch, false, [&](Picture& p) { caption(p, 0, 16); });
    out.Make("frame_topleft", cw, ch, false, [&](Picture& p) {
        caption(p, 0, cw);
        p.Fill(0, 0, 1, ch, kEdgeLight);
        p.Fill(1, 4, 3, 22, kBody);
        p.Fill(cw - 1, 27, 1, 5, kEdgeDark);
    });
    out.Make("frame_topright", cw, ch, false, [&](Picture& p) {
        caption(p, 0, cw);
        p.Fill(cw - 1, 0, 1, ch, kEdgeDark);
        p.Fill(cw - 4, 4, 3, 22, kBody);
        p.Fill(0, 27, 1, 5, kEdgeLight);
    });
    out.Make("frame_left", cw, 16, false, [&](Picture& p) {
        p.Fill(0, 0, cw, 16, kBody);
        p.Fill(0, 0, 1, 16, kEdgeLight);
        p.Fill(cw - 1, 0, 1, 16, kEdgeDark);
    });
    out.Make("frame_right", cw, 16, false, [&](Picture& p) {
        p.Fill(0, 0, cw, 16, kBody);
        p.Fill(cw - 1, 0, 1, 16, kEdgeDark);
        p.Fill(0, 0, 1, 16, kEdgeLight);
    });
    out.Make("frame_low", 16, bh, false, [&](Picture& p) {
        p.Fill(0, 0, 16, bh, kBody);
        p.Fill(0, 0, 16, 1, kEdgeLight);
        p.Fill(0, bh - 1, 16, 1, kEdgeDark);
    });
    out.Make("frame_lowleft", cw, ch, false, [&](Picture& p) {
        p.Fill(0, 0, cw, ch, kBody);
        p.Fill(0, 0, 1, ch, kEdgeLight);
        p.Fill(cw - 1, 0, 1, ch - bh + 1, kEdgeDark);
        p.Fill(cw - 1, ch - bh, 1, 1, kEdgeLight);
        p.Fill(0, ch - 1, cw, 1, kEdgeDark);
    });
    out.Make("frame_lowright", cw, ch, false, [&](Picture& p) {
        p.Fill(0, 0, cw, ch, kBody);
        p.Fill(cw - 1, 0, 1, ch, kEdgeDark);
        p.Fill(0, 0, 1, ch - bh + 1, kEdgeLight);
        p.Fill(0, ch - 1, cw, 1, kEdgeDark);
    });
}

// The inner frame (style 2): a sunken 5-pixel border.
void InnerFrame(Writer& out)
{
    const int b = 5;
    out.Make("window_top", 16, b, false, [&](Picture& p) {
        p.Fill(0, 0, 16, b, kBody);
        p.Fill(0, b - 1, 16, 1, kEdgeDark);
    });
    out.Make("window_low", 16, b, false, [&](Picture& p) {
        p.Fill(0, 0, 16, b, kBody);
        p.Fill(0, 0, 16, 1, kEdgeLight);
    });
    out.Make("window_left", b, 16, false, [&](Picture& p) {
        p.Fill(0, 0, b, 16, kBody);
        p.Fill(b - 1, 0, 1, 16, kEdgeDark);
    });
    out.Make("window_right", b, 16, false, [&](Picture& p) {
        p.Fill(0, 0, b, 16, kBody);
        p.Fill(0, 0, 1, 16, kEdgeLight);
    });
    out.Make("window_topleft", b, b, false, [&](Picture& p) {
        p.Fill(0, 0, b, b, kBody);
        p.Fill(b - 1, b - 1, 1, 1, kEdgeDark);
    });
    out.Make("window_topright", b, b, false, [&](Picture& p) {
        p.Fill(0, 0, b, b, kBody);
        p.Fill(0, b - 1, 1, 1, kEdgeDark);
    });
    out.Make("window_lowleft", b, b, false, [&](Picture& p) {
        p.Fill(0, 0, b, b, kBody);
        p.Fill(b - 1, 0, 1, 1, kEdgeDark);
    });
    out.Make("window_lowright", b, b, false, [&](Picture& p) {
        p.Fill(0, 0, b, b, kBody);
        p.Fill(0, 0, 1, 1, kEdgeLight);
    });
}

// Buttons 28 high whose face starts 4 pixels down, so that the caption the
// toolkit places 11 pixels down sits in its middle.
void Buttons(Writer& out)
{
    const int h = 28, top = 4;
    struct Set {
        const char* prefix;
        uint32_t face, light, dark;
    } sets[] = {{"button_", kFace, kFaceLight, kEdgeDark}, {"button_pushed_", kFacePushed, kEdgeDark, kFaceLight}};
    for (const Set& s : sets) {
        out.Make((std::string(s.prefix) + "left").c_str(), 6, h, true, [&](Picture& p) {
            p.Fill(1, top, 5, h - top, s.face);
            p.Fill(0, top + 1, 1, h - top - 2, s.light);
            p.Fill(1, top, 5, 1, s.light);
            p.Fill(1, h - 1, 5, 1, s.dark);
        });
        out.Make((std::string(s.prefix) + "middle").c_str(), 16, h, true, [&](Picture& p) {
            p.Fill(0, top, 16, h - top, s.face);
            p.Fill(0, top, 16, 1, s.light);
            p.Fill(0, h - 1, 16, 1, s.dark);
        });
        out.Make((std::string(s.prefix) + "right").c_str(), 6, h, true, [&](Picture& p) {
            p.Fill(0, top, 5, h - top, s.face);
            p.Fill(5, top + 1, 1, h - top - 2, s.dark);
            p.Fill(0, top, 5, 1, s.light);
            p.Fill(0, h - 1, 5, 1, s.dark);
        });
    }
}

void Checkboxes(Writer& out)
{
    auto box = [](Picture& p) {
        p.Fill(0, 0, 14, 14, kEdgeLight);
        p.Fill(1, 1, 12, 12, kEdgeDark);
        p.Fill(2, 2, 10, 10, 0xFF1A2633u);
    };
    out.Make("checkbox_uncheck", 14, 14, false, box);
    out.Make("checkbox_check", 14, 14, false, [&](Picture& p) {
        box(p);
        p.Polygon({{3, 7}, {5, 5}, {6, 7}, {10, 2}, {12, 4}, {6, 11}}, 0xFF7CD67Cu);
    });
}

// Arrows 14 x 14 pointing in direction d (0 left, 1 right, 2 up, 3 down).
void Arrow(Picture& p, int d)
{
    p.Fill(0, 0, 14, 14, kFace);
    p.Fill(0, 0, 14, 1, kFaceLight);
    p.Fill(0, 0, 1, 14, kFaceLight);
    p.Fill(0, 13, 14, 1, kEdgeDark);
    p.Fill(13, 0, 1, 14, kEdgeDark);
    static const Point kShapes[4][3] = {
        {{4, 7}, {9, 3}, {9, 11}}, {{10, 7}, {5, 3}, {5, 11}}, {{7, 4}, {3, 9}, {11, 9}}, {{7, 10}, {3, 5}, {11, 5}}};
    p.Polygon({kShapes[d][0], kShapes[d][1], kShapes[d][2]}, kArrow);
}

void ScrollBars(Writer& out)
{
    out.Make("scroll_left", 14, 14, false, [](Picture& p) { Arrow(p, 0); });
    out.Make("scroll_right", 14, 14, false, [](Picture& p) { Arrow(p, 1); });
    out.Make("scroll_up", 14, 14, false, [](Picture& p) { Arrow(p, 2); });
    out.Make("scroll_down", 14, 14, false, [](Picture& p) { Arrow(p, 3); });
    // Rails: bands along the bar, so that the repeated texels show no seam.
    out.Make("scrollbar_horiz", 16, 14, false, [](Picture& p) {
        p.Fill(0, 0, 16, 14, 0xFF1A2633u);
        p.Fill(0, 6, 16, 2, 0xFF41566Bu);
    });
    out.Make("scrollbar_vert", 14, 16, false, [](Picture& p) {
        p.Fill(0, 0, 14, 16, 0xFF1A2633u);
        p.Fill(6, 0, 2, 16, 0xFF41566Bu);
    });
    out.Make("scrollbarmarker", 12, 14, false, [](Picture& p) {
        p.Fill(0, 0, 12, 14, kFaceLight);
        p.Fill(1, 1, 10, 12, kFace);
        p.Fill(4, 4, 1, 6, kFaceLight);
        p.Fill(7, 4, 1, 6, kFaceLight);
    });
    out.Make("scrollbarmarker_2", 14, 12, false, [](Picture& p) {
        p.Fill(0, 0, 14, 12, kFaceLight);
        p.Fill(1, 1, 12, 10, kFace);
        p.Fill(4, 4, 6, 1, kFaceLight);
        p.Fill(4, 7, 6, 1, kFaceLight);
    });
}

// Folder tabs 20 high: open (bright) and disabled (dark) sets, and the ends
// of the tab row.
void Flaps(Writer& out)
{
    const int h = 20;
    struct Set {
        const char* prefix;
        uint32_t face;
    } sets[] = {{"flap_", kFace}, {"flap_disabled_", kFacePushed}};
    for (const Set& s : sets) {
        out.Make((std::string(s.prefix) + "left").c_str(), 6, h, true, [&](Picture& p) {
            p.Polygon({{0, float(h)}, {5, 0}, {6, 0}, {6, float(h)}}, s.face);
            p.Fill(3, 1, 3, 1, kFaceLight);
        });
        out.Make((std::string(s.prefix) + "middle").c_str(), 16, h, true, [&](Picture& p) {
            p.Fill(0, 0, 16, h, s.face);
            p.Fill(0, 0, 16, 1, kFaceLight);
        });
        out.Make((std::string(s.prefix) + "right").c_str(), 6, h, true, [&](Picture& p) {
            p.Polygon({{0, 0}, {1, 0}, {6, float(h)}, {0, float(h)}}, s.face);
            p.Fill(0, 1, 2, 1, kFaceLight);
        });
    }
    out.Make("flap_end_left", 6, h, true, [&](Picture& p) { p.Fill(0, h - 2, 6, 2, kFaceLight); });
    out.Make("flap_end_right", 6, h, true, [&](Picture& p) { p.Fill(0, h - 2, 6, 2, kFaceLight); });
}

void ListBar(Writer& out)
{
    // The first 5 texel columns are the bar's left cap.
    out.Make("listbox_bar", 32, 12, false, [](Picture& p) {
        p.Bands(0, 0, 32, 12, 0xFF4F86BDu, 0xFF2C5A88u, 6);
        p.Fill(0, 0, 2, 12, kFaceLight);
    });
}

// The counter's digit column: 0-9 and 0 again, 7 wide at an 11 pitch. The
// texture is 16 wide (the columns right of the digits unused) so that no
// driver has to stretch a texture longer than 8 times its width.
void Digits(Writer& out)
{
    out.Make("digits", 16, 121, false, [](Picture& p) {
        p.Fill(0, 0, 16, 121, 0xFF101418u);
        for (int i = 0; i <= 10; ++i)
            p.Text(1, i * 11 + 2, 1, std::string(1, char('0' + i % 10)), 0xFFF0E6C8u);
    });
}

// The bars behind the result window's counters. A counter draws its digit
// wheels 8 apart, each 7 wide and 11 high, from its corner; the bars lie one
// pixel above it and show between and around the wheels.
constexpr uint32_t kBarEdge = 0xFF8FA6BEu;
constexpr uint32_t kBarPos = 0xFF2C5A88u;
constexpr uint32_t kBarNeg = 0xFF8A2C2Cu;
constexpr uint32_t kBarSign = 0xFFF0E6C8u;

// A bar 12 high: the edge lines above and below, the face between.
void Bar(Picture& p, int x, int w, uint32_t face)
{
    p.Bands(x, 0, w, 12, face, 0xFF101418u, 4);
    p.Fill(x, 0, w, 1, kBarEdge);
    p.Fill(x, 11, w, 1, kBarEdge);
}

// The score counters (7 wheels): the bar starts 9 left of the wheels with
// the sign, and its end piece sits on the last wheel's right edge.
void ScoreBars(Writer& out)
{
    struct Set {
        const char* name;
        uint32_t face;
        const char* sign;
    } sets[] = {{"scorebar_pos", kBarPos, "+"}, {"scorebar_neg", kBarNeg, "-"}};
    for (const Set& s : sets)
        out.Make(s.name, 64, 12, true, [&](Picture& p) {
            Bar(p, 0, 64, s.face);
            p.Fill(0, 0, 1, 12, kBarEdge);
            p.Text(2, 3, 1, s.sign, kBarSign);
        });
    out.Make("scorebar_end", 6, 12, true, [](Picture& p) {
        Bar(p, 0, 5, kFace);
        p.Fill(5, 0, 1, 12, kBarEdge);
        p.Fill(1, 4, 3, 4, kFaceLight);
    });
}

// A score row's sum: value (3 wheels, from 1), "x", weight (4 wheels, from
// 44), "=", result (4 wheels, from 96). The negative bar carries the minus
// of the weight and of the result, which the wheels cannot show.
void CalcBars(Writer& out)
{
    struct Set {
        const char* name;
        uint32_t face;
        bool negative;
    } sets[] = {{"calcbar_pos", kBarPos, false}, {"calcbar_neg", kBarNeg, true}};
    for (const Set& s : sets)
        // 17 high, the rows under the bar clear, so that the texture is at
        // most 8 times as wide as high.
        out.Make(s.name, 132, 17, true, [&](Picture& p) {
            Bar(p, 0, 132, s.face);
            p.Fill(0, 0, 1, 12, kBarEdge);
            p.Fill(131, 0, 1, 12, kBarEdge);
            p.Text(31, 3, 1, "x", kBarSign);
            p.Text(83, 3, 1, "=", kBarSign);
            if (s.negative) {
                p.Text(38, 3, 1, "-", kBarSign);
                p.Text(90, 3, 1, "-", kBarSign);
            }
        });
}

} // namespace

bool WriteWindowArt(const std::string& dir)
{
    Writer out(dir);
    Frame(out);
    InnerFrame(out);
    Buttons(out);
    Checkboxes(out);
    ScrollBars(out);
    Flaps(out);
    ListBar(out);
    Digits(out);
    ScoreBars(out);
    CalcBars(out);
    return out.Ok();
}

} // namespace guigen
