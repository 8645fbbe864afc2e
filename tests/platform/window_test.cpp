// The window layer over SDL: messages and pumps, painting, code pages, clipboard, the tone.
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/pump/pump_sources.h"
#include "platform/waveout/tone.h"
#include "platform/window/codepage.h"

namespace {
using namespace platform;

// seen lists every message the recording procedure received, in order. SetUp clears it after
// creating the window, so each test sees only its own messages.
std::vector<Message> seen;

intptr_t recordingProc(Window w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    seen.push_back({w, msg, wp, lp});
    // Minimum 50×40 and maximum 300×200; the clamping test depends on this maximum.
    if (msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MinMaxInfo*>(lp);
        info->minTrackSize = {50, 40};
        info->maxTrackSize = {300, 200};
        return 0;
    }
    return defaultWindowProc(w, msg, wp, lp);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(initVideo());
        registerClass("Test", recordingProc);
        seen.clear();
        // The caption is passed in Windows-1252 bytes.
        window_ = createWindow("Test", "Caption \xE7", 200, 100);
        ASSERT_NE(window_, nullptr);
        // Messages from the window's creation are dropped so they do not count in the tests.
        discardMessages();
        seen.clear();
    }
    void TearDown() override {
        // A test may already have destroyed the window, as the Alt+F4 test does.
        if (isWindow(window_)) {
            // Destruction then runs through the default procedure alone, so its messages are not
            // added to seen.
            setWindowProc(window_, defaultWindowProc);
            destroyWindow(window_);
        }
        discardMessages();
    }
    void pumpAll() {
        Message m;
        // translateMessage runs before dispatch and turns key downs into WM_CHAR, which the key
        // test expects.
        while (peekMessage(m)) {
            translateMessage(m);
            dispatchMessage(m);
        }
    }
    bool saw(uint32_t msg) {
        for (const Message& m : seen)
            if (m.msg == msg) return true;
        return false;
    }
    Window window_ = nullptr;
};

TEST(CodePage, Windows1252AndUtf8) {
    EXPECT_EQ(utf8ToCp1252("ação €"), "a\xE7\xE3o \x80");
    EXPECT_EQ(cp1252ToUtf8("a\xE7\xE3o \x80"), "ação €");
    EXPECT_EQ(utf8ToCp1252("日本"), "??");
    // Every byte 0–255, including control bytes and 0x80–0x9F, survives the trip to UTF-8 and
    // back.
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << b;
    }
}

TEST_F(WindowTest, CreationSendsTheMinMaxQueryThenCreate) {
    seen.clear();
    Window w = createWindow("Test", "x", 100, 50);
    ASSERT_NE(w, nullptr);
    // The min-max query and WM_CREATE both arrive before createWindow returns, in that order.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_GETMINMAXINFO);
    EXPECT_EQ(seen[1].msg, WM_CREATE);
    EXPECT_EQ(windowCaption(w), "x");
    destroyWindow(w);
    EXPECT_TRUE(saw(WM_DESTROY));
    EXPECT_FALSE(isWindow(w));
}

TEST_F(WindowTest, TheCaptionIsWindows1252) {
    EXPECT_EQ(windowCaption(window_), "Caption \xE7");
    SDL_Window* s = SDL_GetWindowFromID(sdlWindowId(window_));
    // SDL holds the UTF-8 form of the same caption.
    EXPECT_STREQ(SDL_GetWindowTitle(s), "Caption ç");
}

TEST_F(WindowTest, SizeIsClampedToTheTrackingLimits) {
    SDL_Window* s = SDL_GetWindowFromID(sdlWindowId(window_));
    // The resize comes from outside the layer; after pumping, the client size stays inside the
    // 300×200 maximum.
    SDL_SetWindowSize(s, 1000, 1000);
    pumpAll();
    Point c = clientSize(window_);
    EXPECT_LE(c.x, 300);
    EXPECT_LE(c.y, 200);
}

TEST_F(WindowTest, PostedMessagesFromAnotherThreadReachTheProcedure) {
    std::thread t([this] {
        postMessage(window_, MM_WOM_DONE, 1, 0x5678);
        postMessage(window_, WM_WAKE_ENGINE);
    });
    // Joining first means both messages are queued before waitMessage, so it returns at once.
    t.join();
    waitMessage();
    pumpAll();
    ASSERT_TRUE(saw(MM_WOM_DONE));
    for (const Message& m : seen)
        if (m.msg == MM_WOM_DONE) {
            EXPECT_EQ(m.window, window_);
            EXPECT_EQ(m.wParam, 1u);
            EXPECT_EQ(m.lParam, 0x5678);
        }
    EXPECT_TRUE(saw(WM_WAKE_ENGINE));
}

TEST_F(WindowTest, QuitComesAfterEverythingElse) {
    // The quit is posted first but comes out last, carrying its code 3 in wParam; after it the
    // queue is empty.
    postQuitMessage(3);
    postMessage(window_, WM_USER + 1);
    Message m;
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.msg, WM_USER + 1);
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.msg, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(peekMessage(m));
}

TEST_F(WindowTest, InvalidatingBringsOnePaintWithTheRectangle) {
    showWindow(window_, false);
    pumpAll();
    seen.clear();
    // The two rectangles merge into their union: left min(10,30)=10, top min(10,5)=5, right
    // max(20,40)=40, bottom max(20,15)=20. Two invalidations give only one WM_PAINT.
    Rect a{10, 10, 20, 20}, b{30, 5, 40, 15};
    invalidate(window_, &a, false);
    invalidate(window_, &b, false);
    Message m;
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.msg, WM_PAINT);
    Rect r = beginPaint(window_);
    endPaint(window_);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 20);
    // beginPaint and endPaint validate the region, so no second WM_PAINT follows.
    EXPECT_FALSE(peekMessage(m));
}

TEST_F(WindowTest, KeyMessagesCarryTheirKeyState) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = sdlWindowId(window_);
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    // With left Ctrl in the modifiers, keyHeld reports VK_CONTROL held after pumping.
    e.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&e);
    pumpAll();
    EXPECT_TRUE(keyHeld(VK_CONTROL));
    EXPECT_FALSE(keyHeld(VK_SHIFT));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_KEYDOWN);
    EXPECT_EQ(seen[0].wParam, static_cast<uintptr_t>(VK_RETURN));
    EXPECT_EQ(seen[1].msg, WM_CHAR);
    // Return's WM_CHAR carries 10.
    EXPECT_EQ(seen[1].wParam, 10u);
}

TEST_F(WindowTest, DrawingAndCopyingPixels) {
    showWindow(window_, false);
    fillRect(window_, {0, 0, 200, 100}, {0, 0, 0});
    fillRect(window_, {0, 10, 10, 20}, {255, 0, 0});
    // Rows 10–19 of columns 0–9 are copied to start at row 5, filling rows 5–14. Rows 10–19 keep
    // their red, so rows 5–19 are red and row 21 is still black.
    copyPixels(window_, {0, 10, 10, 20}, {0, 5});
    Bitmap b = windowImage(window_);
    EXPECT_EQ(b.at(3, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(b.at(3, 14), (Rgb{255, 0, 0}));
    EXPECT_EQ(b.at(3, 19), (Rgb{255, 0, 0}));
    EXPECT_EQ(b.at(3, 21), (Rgb{0, 0, 0}));
}

TEST_F(WindowTest, TextCellsAreOpaqueAndTinted) {
    showWindow(window_, false);
    Font f = createFont("DejaVu Sans Mono", 20, 10);
    ASSERT_NE(f, nullptr);
    FontMetrics m = fontMetrics(f);
    EXPECT_EQ(m.averageCharWidth, 10);
    EXPECT_EQ(m.height, 20);
    const uint8_t text[] = {'H', ' '};
    // Two cells each 10 wide and 20 high. Pixel (15,10) lies in the blank second cell and must
    // show the background; the first cell must hold more than 10 foreground pixels.
    drawText(window_, f, 0, 0, text, 2, {255, 255, 0}, {0, 0, 255});
    Bitmap b = windowImage(window_);
    EXPECT_EQ(b.at(15, 10), (Rgb{0, 0, 255}));  // the blank cell
    int yellow = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) yellow += b.at(x, y) == Rgb{255, 255, 0};
    EXPECT_GT(yellow, 10);
    deleteFont(f);
}

TEST_F(WindowTest, TheCaretIsDrawnInverted) {
    showWindow(window_, false);
    fillRect(window_, {0, 0, 200, 100}, {0, 0, 0});
    // A caret 8 wide and 2 high at (16,30) covers x 16–23 and y 30–31. Inverted over black it
    // shows white, x 24 stays black, and destroying the caret restores black.
    createCaret(window_, 8, 2);
    setCaretPos(16, 30);
    showCaret();
    Bitmap b = windowImage(window_);
    EXPECT_EQ(b.at(16, 30), (Rgb{255, 255, 255}));
    EXPECT_EQ(b.at(23, 31), (Rgb{255, 255, 255}));
    EXPECT_EQ(b.at(24, 31), (Rgb{0, 0, 0}));
    destroyCaret();
    EXPECT_EQ(windowImage(window_).at(16, 30), (Rgb{0, 0, 0}));
}

TEST_F(WindowTest, ClipboardRoundTrip) {
    // The text goes in and comes back in Windows-1252 bytes.
    ASSERT_TRUE(setClipboardText("p\xE3o"));
    ClipboardText c = clipboardText();
    EXPECT_TRUE(c.opened);
    EXPECT_TRUE(c.hasText);
    EXPECT_EQ(c.text, "p\xE3o");
}

// DueSoon is a pump source that falls due ms milliseconds after construction.
struct DueSoon : PumpSource {
    Uint32 due;
    int serviced = 0;
    explicit DueSoon(int ms) : due(SDL_GetTicks() + ms) {}
    int msUntilDue() override {
        // It returns -1 once serviced; the tests expect exactly one service.
        if (serviced) return -1;
        Uint32 now = SDL_GetTicks();
        // due - now is taken only while now < due, so the unsigned subtraction does not wrap.
        return now >= due ? 0 : static_cast<int>(due - now);
    }
    void service() override { ++serviced; }
};

TEST_F(WindowTest, WaitMessageWakesForTheNextDueSource) {
    pumpAll();
    DueSoon s(80);
    addPumpSource(&s);
    Uint32 start = SDL_GetTicks();
    while (!s.serviced && SDL_GetTicks() - start < 2000) waitMessage();
    Uint32 took = SDL_GetTicks() - start;
    removePumpSource(&s);
    EXPECT_EQ(s.serviced, 1);
    EXPECT_GE(took, 75u);
    EXPECT_LT(took, 500u);
}

// The colour the window shows on the screen (as last presented), at its top-left pixel.
Uint32 shownPixel(Window window) {
    SDL_Surface* screen = SDL_GetWindowSurface(SDL_GetWindowFromID(sdlWindowId(window)));
    if (screen == nullptr || SDL_LockSurface(screen) != 0) return 1;  // no colour drawn is 1
    Uint32 raw = 0;
    // At most 4 bytes are copied, fewer for narrower pixel formats; SDL_GetRGB then decodes them
    // by the surface's own format into 0xRRGGBB.
    std::memcpy(&raw, screen->pixels, std::min<size_t>(4, screen->format->BytesPerPixel));
    SDL_UnlockSurface(screen);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, screen->format, &r, &g, &b);
    return Uint32{r} << 16 | Uint32{g} << 8 | b;
}

// Right after a key the screen is not shown again until the program waits: showing it may wait
// for the X server, and the key's echo must not.
TEST_F(WindowTest, AKeysAnswerComesBeforeTheScreenIsShown) {
    showWindow(window_, false);
    fillRect(window_, {0, 0, 200, 100}, {255, 0, 0});
    pumpAll();
    ASSERT_EQ(shownPixel(window_), 0xFF0000u);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = sdlWindowId(window_);
    e.key.keysym.scancode = SDL_SCANCODE_X;
    e.key.keysym.sym = SDLK_x;
    SDL_PushEvent(&e);
    pumpAll();
    ASSERT_TRUE(saw(WM_KEYDOWN));
    fillRect(window_, {0, 0, 200, 100}, {0, 0, 255});
    Message m;
    // Drawing queues no message, so nothing here makes the layer show the screen.
    EXPECT_FALSE(peekMessage(m));
    beginPaint(window_);  // a paint's end shows nothing yet either
    endPaint(window_);
    EXPECT_EQ(shownPixel(window_), 0xFF0000u);  // drawn, not shown yet
    DueSoon s(5);
    addPumpSource(&s);
    // Waiting, here with a source due in 5 ms, is what shows the screen; after it the blue fill is
    // visible.
    waitMessage();
    removePumpSource(&s);
    EXPECT_EQ(shownPixel(window_), 0x0000FFu);
}

TEST_F(WindowTest, PeekServicesDueSources) {
    // A source due at once is serviced by peekMessage even when no message is waiting.
    DueSoon s(0);
    addPumpSource(&s);
    Message m;
    peekMessage(m);
    removePumpSource(&s);
    EXPECT_EQ(s.serviced, 1);
}

TEST_F(WindowTest, AltF4GoesToCloseThroughTheDefaultProcedure) {
    // VK_F1 + 3 is F4 and KEY_ALT_BIT marks Alt. The default procedure turns this into WM_CLOSE,
    // which then destroys the window.
    postMessage(window_, WM_SYSKEYDOWN, VK_F1 + 3, KEY_ALT_BIT);
    pumpAll();
    pumpAll();
    EXPECT_TRUE(saw(WM_CLOSE));
    EXPECT_FALSE(isWindow(window_));
}

TEST(Tone, PlaysAWaveImageAndRefusesAnythingElse) {
    const uint8_t junk[] = {1, 2, 3};
    // Three bytes are no WAVE image and are refused.
    EXPECT_FALSE(playSoundLooping(junk, sizeof junk));
    std::vector<uint8_t> w(44 + 100, 0);
    std::fill(w.begin() + 44, w.end(), 128);
    std::memcpy(&w[0], "RIFF", 4);
    // 136 is the 144-byte image minus the 8 bytes of "RIFF" and the size. The rest is a 16-byte
    // fmt chunk for PCM mono at 0x2B11 = 11025 Hz, with byte rate 11025, block align 1 and 8 bits.
    // It ends with 100 data bytes of 128, the 8-bit midpoint.
    w[4] = 136;
    std::memcpy(&w[8], "WAVEfmt ", 8);
    w[16] = 16;
    w[20] = 1;
    w[22] = 1;
    w[24] = 0x11;
    w[25] = 0x2B;  // 11025
    w[28] = 0x11;
    w[29] = 0x2B;
    w[32] = 1;
    w[34] = 8;
    std::memcpy(&w[36], "data", 4);
    w[40] = 100;
    // Without an audio device the test is skipped rather than failed.
    if (!playSoundLooping(w.data(), w.size()))
        GTEST_SKIP() << "no sound device: " << SDL_GetError();
    EXPECT_TRUE(soundPlaying());
    stopSound();
    EXPECT_FALSE(soundPlaying());
    closeSoundDevice();
}

}  // namespace
