#include "scene/png.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "scene/atomic_file.h"

namespace qmsim {

std::string WritePng(const std::string &path, const sim::Snapshot &shot)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(shot.width);
    image.height = static_cast<png_uint_32>(shot.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb;
    rgb.reserve(shot.pixels.size() * 3);
    for (uint32_t p : shot.pixels) {
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    AtomicFile file(path);
    if (!file.Stream()) return "cannot write " + path + ": " + file.Problem();
    errno = 0;
    if (!png_image_write_to_stdio(&image, file.Stream(), 0, rgb.data(), 0, nullptr)) {
        // libpng's own words for a failed write are "Write Error".
        int error = errno;
        return "cannot write " + path + ": " + (error ? std::strerror(error) : image.message);
    }
    std::string problem = file.Commit();
    return problem.empty() ? problem : "cannot write " + path + ": " + problem;
}

sim::Snapshot ReadPng(const std::string &path)
{
    sim::Snapshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return shot;
    }
    shot.file = path;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        shot.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return shot;
}

}  // namespace qmsim
