#include "platform/wayland/portal/stream_params.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>

namespace qmw {

bool ToPixelFormat(uint32_t spa, PixelFormat *out)
{
    switch (spa) {
    case SPA_VIDEO_FORMAT_BGRx: *out = PixelFormat::BGRx; return true;
    case SPA_VIDEO_FORMAT_BGRA: *out = PixelFormat::BGRA; return true;
    case SPA_VIDEO_FORMAT_RGBx: *out = PixelFormat::RGBx; return true;
    case SPA_VIDEO_FORMAT_RGBA: *out = PixelFormat::RGBA; return true;
    case SPA_VIDEO_FORMAT_xRGB: *out = PixelFormat::xRGB; return true;
    case SPA_VIDEO_FORMAT_ARGB: *out = PixelFormat::ARGB; return true;
    case SPA_VIDEO_FORMAT_xBGR: *out = PixelFormat::xBGR; return true;
    case SPA_VIDEO_FORMAT_ABGR: *out = PixelFormat::ABGR; return true;
    default: return false;
    }
}

const spa_pod *EnumFormat(spa_pod_builder *b)
{
    spa_rectangle size_default = SPA_RECTANGLE(1280, 720), size_min = SPA_RECTANGLE(1, 1),
                  size_max = SPA_RECTANGLE(16384, 16384);
    spa_fraction rate_default = SPA_FRACTION(60, 1), rate_min = SPA_FRACTION(0, 1),
                 rate_max = SPA_FRACTION(1000, 1);
    // The compositor's own words first: no conversion per frame.  No
    // modifier is offered, so no DMA-BUF is negotiated.
    return static_cast<const spa_pod *>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                               SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size_default, &size_min, &size_max),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate_default, &rate_min, &rate_max)));
}

void BufferParams(spa_pod_builder *b, const spa_pod *params[kBufferParams])
{
    // Shared memory only: the compositor reads the pixels on the CPU.
    params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    // A window arrives in a monitor-sized buffer; only the crop tells where.
    params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
    params[2] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(sizeof(spa_meta_region) * kMostDamageRegions, sizeof(spa_meta_region) * 1,
                                 sizeof(spa_meta_region) * kMostDamageRegions)));
    params[3] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
}

}  // namespace qmw
