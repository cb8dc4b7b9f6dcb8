#include "device/frontend/InteractiveWindow.h"

#include <SDL.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "device/frontend/LiveSession.h"
#include "device/storage/Utf8.h"

namespace pocketsim {

namespace {

// The window sleeps in SDL until an event comes; the session wakes it with
// one of its own when it has something new to show. The time-out is only a
// backstop.
constexpr int kWaitMs = 1000;

// SDL's video drivers that show nothing: with one of them a window would
// run on unseen.
constexpr const char* kBlindDrivers[] = {"offscreen", "dummy", "evdev"};

struct KeyName {
    SDL_Keycode key;
    LiveKey live;
};

constexpr KeyName kKeys[] = {
    {SDLK_LEFT, LiveKey::Left},           {SDLK_RIGHT, LiveKey::Right},   {SDLK_UP, LiveKey::Up},
    {SDLK_DOWN, LiveKey::Down},           {SDLK_RETURN, LiveKey::Return}, {SDLK_KP_ENTER, LiveKey::Return},
    {SDLK_ESCAPE, LiveKey::Escape},       {SDLK_BACKSPACE, LiveKey::Backspace}, {SDLK_TAB, LiveKey::Tab},
    {SDLK_DELETE, LiveKey::Delete},       {SDLK_HOME, LiveKey::Home},     {SDLK_END, LiveKey::End},
};

// A small screen is shown twice its size, so that a person can use it.
int zoom_for(int width, int height) { return std::max(width, height) <= 400 ? 2 : 1; }

// Why no window can be shown here, or empty when one can. Called after SDL's
// video started.
std::string blind_reason() {
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* blind : kBlindDrivers) {
        if (driver == nullptr || std::strcmp(driver, blind) != 0) continue;
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool none = (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
        return std::string("SDL's video driver is \"") + driver + "\", which shows nothing" +
               (none ? " (neither DISPLAY nor WAYLAND_DISPLAY names a display)" : "");
    }
    return "";
}

class Window {
public:
    bool open(int width, int height) {
        zoom_ = zoom_for(width, height);
        window_ = SDL_CreateWindow("pocketsim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * zoom_,
                                   height * zoom_, 0);
        // Pictures are small and come only when the screen changed: the
        // software renderer costs nothing while the window waits.
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        return renderer_ != nullptr && resize(width, height);
    }

    bool resize(int width, int height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        SDL_SetWindowSize(window_, width * zoom_, height * zoom_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        width_ = width;
        height_ = height;
        return texture_ != nullptr;
    }

    void show(const device::gdi::Surface& picture) {
        if (picture.empty()) return;
        if (picture.width() != width_ || picture.height() != height_) resize(picture.width(), picture.height());
        SDL_UpdateTexture(texture_, nullptr, picture.row(0), picture.stride() * 4);
        present();
    }

    // Draws the last picture again (the window was uncovered).
    void present() {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void title(const std::string& text) {
        if (text != title_) SDL_SetWindowTitle(window_, text.c_str());
        title_ = text;
    }

    int zoom() const { return zoom_; }

    ~Window() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string title_;
    int zoom_ = 1;
    int width_ = 0;
    int height_ = 0;
};

// Hands one host event to the session; false when the window closes.
bool forward(const SDL_Event& e, const Window& window, LiveSession& session) {
    const int z = window.zoom();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                session.touch(e.type == SDL_MOUSEBUTTONDOWN ? device::Touch::Down : device::Touch::Up, e.button.x / z,
                              e.button.y / z);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) session.touch(device::Touch::Move, e.motion.x / z, e.motion.y / z);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym >= SDLK_F1 && e.key.keysym.sym <= SDLK_F12) {
                if (e.key.repeat != 0) break;  // a held function key acts once
                if (auto key = function_key(static_cast<int>(e.key.keysym.sym - SDLK_F1) + 1)) session.key(*key);
                break;
            }
            for (const KeyName& k : kKeys)
                if (k.key == e.key.keysym.sym) session.key(k.live);
            break;
        case SDL_TEXTINPUT:
            if (auto text = device::FromUtf8(e.text.text)) session.text(*text);
            break;
        default:
            break;
    }
    return true;
}

// Shows the session until the window closes or the session ends: the exit status.
int show_session(const LiveSettings& settings) {
    Window window;
    if (!window.open(settings.options.screen_width, settings.options.screen_height)) {
        std::fprintf(stderr, "pocketsim: no window can be shown: %s\n", SDL_GetError());
        return 2;
    }
    const Uint32 news = SDL_RegisterEvents(1);
    if (news == static_cast<Uint32>(-1)) {
        std::fprintf(stderr, "pocketsim: no window can be shown: SDL has no event left for the session\n");
        return 2;
    }
    LiveSession session(settings);
    // The session's thread wakes the window with an event of its own.
    session.on_change([news] {
        SDL_Event e{};
        e.type = news;
        SDL_PushEvent(&e);
    });
    std::string why;
    if (!session.start(&why)) {
        std::fprintf(stderr, "pocketsim: %s\n", why.c_str());
        return 2;
    }
    SDL_StartTextInput();
    device::gdi::Surface picture;
    std::uint64_t shown = 0;
    bool open = true;
    while (open && !session.ended()) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, kWaitMs)) continue;
        do {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && shown != 0) window.present();
            if (e.type != news) open = open && forward(e, window, session);
        } while (SDL_PollEvent(&e));
        if (std::uint64_t serial = session.picture(shown, picture); serial != shown) {
            shown = serial;
            window.show(picture);
        }
        window.title(session.title());
    }
    // SIGINT and SIGTERM reach here as SDL's quit event: the session ends cleanly.
    return session.stop();
}

}  // namespace
}  // namespace pocketsim

extern "C" int pocketsim_run_interactive(const pocketsim::LiveSettings& settings) {
    // The title is UTF-8 ("pocketsim — 240x320"); X takes it as such only in
    // a UTF-8 locale. Only character classes change: the device itself uses
    // none of the C library's.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pocketsim: no window can be shown: %s\n", SDL_GetError());
        return 2;
    }
    int status = 2;
    if (std::string why = pocketsim::blind_reason(); !why.empty())
        std::fprintf(stderr, "pocketsim: no window can be shown: %s\n", why.c_str());
    else
        status = pocketsim::show_session(settings);
    SDL_Quit();
    return status;
}
