#include "app/Screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <system_error>

namespace app {

bool WritePng(const std::filesystem::path& path, int widthPixels, int heightPixels,
              const std::vector<std::uint8_t>& rgba, std::string& error) {
    const std::string name = "'" + path.string() + "'";
    if (widthPixels <= 0 || heightPixels <= 0) {
        error = "cannot write " + name + ": the image is " + std::to_string(widthPixels) + " x " +
                std::to_string(heightPixels) + " pixels";
        return false;
    }
    const std::size_t expected =
        static_cast<std::size_t>(widthPixels) * static_cast<std::size_t>(heightPixels) * 4u;
    if (rgba.size() != expected) {
        error = "cannot write " + name + ": " + std::to_string(rgba.size()) +
                " bytes of pixels for a " + std::to_string(widthPixels) + " x " +
                std::to_string(heightPixels) + " image, which needs " + std::to_string(expected);
        return false;
    }
    errno = 0;
    const int rowBytes = widthPixels * 4;
    if (stbi_write_png(path.c_str(), widthPixels, heightPixels, 4, rgba.data(), rowBytes) == 0) {
        const int cause = errno;
        error = "cannot write " + name +
                (cause != 0 ? ": " + std::generic_category().message(cause) : std::string());
        return false;
    }
    return true;
}

}  // namespace app
