#include "device/frontend/InteractiveWindow.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/frontend/TouchSampler.h"
#include "device/frontend/WindowPicture.h"
#include "device/installer/Installer.h"
#include "platform/api/threads.h"

namespace pocketsim {

namespace {

constexpr ce::DWORD kFrameMs = 16;

struct KeyName {
    SDL_Keycode key;
    ce::UINT vk;
};

constexpr KeyName kKeys[] = {
    {SDLK_LEFT, ce::VK_LEFT}, {SDLK_RIGHT, ce::VK_RIGHT}, {SDLK_UP, ce::VK_UP},
    {SDLK_DOWN, ce::VK_DOWN}, {SDLK_RETURN, ce::VK_RETURN}, {SDLK_ESCAPE, ce::VK_ESCAPE},
};

// A small screen is shown twice its size, so that a person can use it.
int zoom_for(int width, int height) { return std::max(width, height) <= 400 ? 2 : 1; }

class Window {
public:
    bool open(int width, int height) {
        zoom_ = zoom_for(width, height);
        window_ = SDL_CreateWindow("pocketsim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * zoom_,
                                   height * zoom_, 0);
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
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

    void show(const device::gdi::Surface& screen) {
        if (screen.width() != width_ || screen.height() != height_) resize(screen.width(), screen.height());
        SDL_UpdateTexture(texture_, nullptr, screen.row(0), screen.stride() * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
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
    int zoom_ = 1;
    int width_ = 0;
    int height_ = 0;
};

void feed(const std::optional<TouchEvent>& touch) {
    if (touch) device::inject_touch(touch->kind, touch->x, touch->y);
}

// Hands the host's events to the device; false when the window closes.
// The mouse reaches the touch screen through the sampler. F2 asks for a
// screenshot of what the window shows.
bool pump_events(const Window& window, TouchSampler& touch, bool& shot_wanted) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        int z = window.zoom();
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    feed(touch.down(e.button.x / z, e.button.y / z, ce::GetTickCount()));
                break;
            case SDL_MOUSEMOTION:
                touch.move(e.motion.x / z, e.motion.y / z);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) feed(touch.up(e.button.x / z, e.button.y / z));
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F5) device::rotate_screen();
                if (e.key.keysym.sym == SDLK_F2) shot_wanted = true;
                for (const KeyName& k : kKeys)
                    if (k.key == e.key.keysym.sym) device::inject_key(k.vk);
                break;
            default:
                break;
        }
    }
    feed(touch.sample(ce::GetTickCount()));
    return true;
}

}  // namespace
}  // namespace pocketsim

extern "C" int pocketsim_run_interactive(const pocketsim::Options& options) {
    using namespace pocketsim;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pocketsim: no window can be opened here: %s\n", SDL_GetError());
        return 2;
    }
    device::Config config;
    config.screen_width = options.screen_width;
    config.screen_height = options.screen_height;
    config.line_step_ms = static_cast<ce::DWORD>(options.line_step_ms);
    config.virtual_clock = false;
    config.host_root = (std::filesystem::path(options.out_dir) / "device").string();
    config.state_dir = options.out_dir;
    config.log_sink = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    device::Device::boot(config);
    int status = 0;
    if (std::string error = device::install_package(ZEM_PACKAGE_DIR); !error.empty())
        std::fprintf(stderr, "pocketsim: the product did not install: %s\n", error.c_str());
    {
        Window window;
        if (!window.open(options.screen_width, options.screen_height)) {
            std::fprintf(stderr, "pocketsim: cannot open the window: %s\n", SDL_GetError());
            status = 2;
        } else {
            std::printf("pocketsim: the mouse is the finger; arrows, Return and Escape are the keys; F5 turns the "
                        "screen; F2 writes a screenshot into %s\n", options.out_dir.c_str());
            TouchSampler touch;
            bool shot_wanted = false;
            device::gdi::Surface picture;
            while (pump_events(window, touch, shot_wanted)) {
                window_picture(touch.touching(), picture);
                if (shot_wanted) {
                    shot_wanted = false;
                    const std::string path = write_window_shot(picture, options.out_dir);
                    if (path.empty()) std::fprintf(stderr, "pocketsim: the screenshot could not be written\n");
                    else std::printf("pocketsim: screenshot %s\n", path.c_str());
                }
                window.show(picture);
                ce::Sleep(kFrameMs);  // the device runs meanwhile, in real time
            }
        }
    }
    device::Device::shutdown();
    SDL_Quit();
    return status;
}
