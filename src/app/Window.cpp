/*
 * Opens the game's window with its OpenGL context and remembers its plain-window geometry across
 * full screen. Window::Open plans size and place from the usable display areas, then makes up to
 * two attempts, first multisampled and then not. The first pair of window and context that is
 * accepted goes to a Window object, which destroys both. TrackGeometry and ToggleFullscreen then
 * share the recorded sizes, so the order in which they read and change the window matters.
 */
#include "app/Window.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#include "app/AppOptions.h"
#include "app/icon/GamePictures.h"
#include "app/options/WindowPlacement.h"

namespace app {
namespace {

constexpr int kRequestedSamples = 4;

// SDL keeps these attributes as global state and reads them when it creates a window and its
// context, so they must be set before each attempt. The reset clears what the previous attempt
// asked for.
void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Marks every shared library loaded so far, the OpenGL driver among them, to stay loaded
// until the process exits. SDL and the driver would otherwise unload the driver when the
// context goes, taking with it the globals through which the driver still reaches its
// allocations; a leak checker then reports all of those as leaked. The app quits right
// after, so unloading saves nothing.
int KeepLoaded(dl_phdr_info* info, std::size_t /*size*/, void* /*data*/) {
    // The main program is listed with an empty name and is skipped. Returning 0 keeps
    // dl_iterate_phdr going, while any other value would end the walk early.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    // RTLD_NOLOAD yields a handle only for a library that is already loaded, and RTLD_NODELETE
    // marks that library to stay. The dlclose gives back just the reference taken here; the mark
    // remains.
    if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        dlclose(handle);
    }
    return 0;
}

// Whether the context draws on the CPU (Mesa's llvmpipe and softpipe, and the like).
// Multisampling there costs about as much as the whole frame, which would halve the frame
// rate, so such a context is made again without it.
bool DrawsInSoftware() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Needs a current context, which SDL_GL_CreateContext has just provided in Open. A missing
    // function or a null name counts as hardware drawing, so multisampling is kept.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    return IsSoftwareRenderer(name != nullptr ? name : "");
}

}  // namespace

// The match is a case-sensitive substring search, because drivers add details around the name:
// "llvmpipe (LLVM, 256 bits)" matches, while an empty name matches nothing.
bool IsSoftwareRenderer(std::string_view glRenderer) {
    for (const char* marker : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer"}) {
        if (glRenderer.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

std::pair<int, int> FitWindowSize(int width, int height, int usableWidth, int usableHeight,
                                  double fraction) {
    if (usableWidth <= 0 || usableHeight <= 0 || width <= 0 || height <= 0) {
        return {width, height};
    }
    const double roomWidth = static_cast<double>(usableWidth) * fraction;
    const double roomHeight = static_cast<double>(usableHeight) * fraction;
    // The fit is tested against the whole usable area, not the reduced room, so a window that just
    // fits keeps its size.
    if (width <= usableWidth && height <= usableHeight) return {width, height};
    // The tighter side sets one scale for both, which keeps the aspect. For 720x1280 in a usable
    // 1920x1000 at 0.9, the room is 1728x900, the scale is min(2.4, 0.703125), and the result is
    // 506x900 after rounding down.
    const double scale = std::min(roomWidth / width, roomHeight / height);
    return {std::max(1, static_cast<int>(std::floor(width * scale))),
            std::max(1, static_cast<int>(std::floor(height * scale)))};
}

std::unique_ptr<Window> Window::Open(const WindowRequest& request, std::string& error) {
    std::vector<DisplayArea> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable{};
        // A display whose bounds cannot be read is left out, so positions in `displays` need not
        // match SDL's display indexes.
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0) {
            displays.push_back({usable.x, usable.y, usable.w, usable.h});
        }
    }
    const WindowPlan plan =
        PlanWindow(request.width, request.height, request.sizeGiven, request.remembered, displays,
                   request.fitToScreen && !request.fullscreen);
    const int width = plan.width;
    const int height = plan.height;
    const int x = plan.hasPosition ? plan.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = plan.hasPosition ? plan.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string reason;
    // Each failure cleans up after itself and moves on to the next sample count. After the second
    // pass the loop ends, so `error` holds the reason from the last attempt, not the first.
    for (const int samples : {kRequestedSamples, 0}) {
        SetContextAttributes(samples);
        SDL_Window* window = SDL_CreateWindow("Seafinds", x, y, width, height, flags);
        if (!window) {
            reason = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            reason = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        // Has to run while a context exists, since the OpenGL driver is loaded by then, and before
        // any context is deleted, including the one dropped just below.
        dl_iterate_phdr(KeepLoaded, nullptr);
        // Checked on the multisampled pass only; a software renderer is accepted on the second
        // pass.
        if (samples > 0 && DrawsInSoftware()) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            reason = "a software renderer draws without multisampling";
            continue;
        }
        // The driver may grant a different number of samples than requested, so the real count is
        // read back. It stays 0 on the plain pass or when the query fails.
        int granted = 0;
        if (samples > 0 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &granted) != 0) {
            granted = 0;
        }
        // From here the Window owns both handles, and its destructor frees them. The constructor
        // is private, so std::make_unique cannot be used.
        std::unique_ptr<Window> result(new Window(window, context, granted));
        // Gives ToggleFullscreen a size to restore even when the window starts in full screen and
        // has never been measured as a plain one.
        result->windowedWidth_ = width;
        result->windowedHeight_ = height;
        if (request.vsync && SDL_GL_SetSwapInterval(1) == 0) {
            result->swapInterval_ = 1;
        } else {
            // Also reached when vsync was wanted but refused; `swapInterval_` then stays 0, so
            // callers can tell that swaps do not wait.
            SDL_GL_SetSwapInterval(0);
        }
        SDL_SetWindowMinimumSize(window, AppOptions::kMinimumSize, AppOptions::kMinimumSize);
        SetGameIcon(window);
        if (request.fullscreen) {
            // Never a plain window yet: leaving full screen goes back to the remembered place.
            if (request.remembered) {
                result->geometry_ =
                    WindowGeometry{request.remembered->x, request.remembered->y, width, height};
            }
        } else {
            result->TrackGeometry();
        }
        return result;
    }
    error = reason;
    return nullptr;
}

Window::Window(SDL_Window* window, SDL_GLContext context, int samples)
    : window_(window), context_(context), samples_(samples) {}

// The context is released from the thread and deleted before its window is destroyed. SDL itself
// must still be running at this point.
Window::~Window() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

// The two sizes differ on high-density displays: at a scale of 2, a window 720 wide can have a
// drawable 1440 wide.
WindowMetrics Window::Metrics() const {
    WindowMetrics metrics;
    SDL_GetWindowSize(window_, &metrics.windowWidth, &metrics.windowHeight);
    SDL_GL_GetDrawableSize(window_, &metrics.drawableWidth, &metrics.drawableHeight);
    return metrics;
}

bool Window::Minimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::Fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test covers
    // desktop full screen too.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::TrackGeometry() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // In these states SDL's size and position are not those of the plain window, so the last
    // recorded geometry is left untouched.
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
        return;
    }
    WindowGeometry geometry;
    SDL_GetWindowPosition(window_, &geometry.x, &geometry.y);
    SDL_GetWindowSize(window_, &geometry.width, &geometry.height);
    if (geometry.width > 0 && geometry.height > 0) geometry_ = geometry;
}

std::optional<WindowGeometry> Window::Geometry() {
    TrackGeometry();
    return geometry_;
}

void Window::ToggleFullscreen() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
        // Both reads must come before the switch, while the window still has its old size.
        // TrackGeometry skips a maximised window, but `windowedWidth_` and `windowedHeight_` are
        // taken in that state as well.
        TrackGeometry();
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager to restore it, SDL would keep the full-screen size.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

bool SetGameIcon(SDL_Window* window) {
    std::vector<std::uint8_t> pixels = DrawGameIcon(kWindowIconSize);
    // The surface borrows the pixel buffer instead of copying it, so `pixels` must outlive it.
    // Each row is kWindowIconSize * 4 bytes, four per RGBA pixel.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                           kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
    return true;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A negative index means that SDL could not tell which display holds the window.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace app
