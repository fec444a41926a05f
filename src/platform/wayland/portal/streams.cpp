#include "platform/wayland/portal/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "platform/wayland/portal/pixels.h"
#include "platform/wayland/portal/stream_params.h"

namespace qmw {

namespace {

// A window's stream brings a frame as it starts and later ones only when
// the window changes.  On a busy machine mutter 43 can send that first
// frame before this side has joined the stream's graph, and a still window
// then stays black: a stream with no frame a while after it started is
// connected again (after a pause, so that the compositor sees it go and
// starts afresh), which brings the frame once more.  The waits double from
// a second up to four.  Four tries were once not enough under heavy load (a
// second window's stream still black 20 s after the mirror moved to it), so
// a stream is given eight, about half a minute.
constexpr int kFirstFrameSeconds = 1;
constexpr int kLongestWaitSeconds = 4;
constexpr int kMostReconnects = 8;

}  // namespace

struct Streams::Stream {
    Loop *loop = nullptr;
    uint32_t node = 0;
    pw_stream *stream = nullptr;
    spa_hook listener{};
    // The stream thread's own, under the thread loop's lock.
    spa_video_info_raw info{};
    PixelFormat format = PixelFormat::BGRx;
    bool negotiated = false;
    bool streamed = false;  // reached paused or streaming once
    bool ended = false;
    bool framed = false;        // a frame has been published
    bool reconnecting = false;  // from a disconnect of its own until connected again
    int reconnects = 0;
    spa_source *first_frame = nullptr;
    std::string failure;
    Region last_live;
    Feed feed;
};

struct Streams::Loop {
    pw_thread_loop *thread = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    spa_hook core_listener{};
    pw_registry *registry = nullptr;
    spa_hook registry_listener{};
    int wake_fd = -1;
    std::vector<std::unique_ptr<Stream>> streams;

    void Wake() const
    {
        const uint64_t one = 1;
        // A full counter is as good as a written one.
        [[maybe_unused]] ssize_t n = write(wake_fd, &one, sizeof one);
    }
    void End(Stream &s, const std::string &why)
    {
        if (s.ended) return;
        s.ended = true;
        if (s.failure.empty()) s.failure = why;
        s.feed.Close();
        Wake();
        pw_thread_loop_signal(thread, false);
    }
};

namespace {

void OnStateChanged(void *data, pw_stream_state old, pw_stream_state state, const char *error)
{
    auto &s = *static_cast<Streams::Stream *>(data);
    if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) {
        s.streamed = true;
        // A disconnect of its own passes through paused on its way out.
        if (state == PW_STREAM_STATE_STREAMING || old == PW_STREAM_STATE_CONNECTING) s.reconnecting = false;
        if (state == PW_STREAM_STATE_STREAMING && !s.framed && s.first_frame) {
            timespec wait{std::min(kFirstFrameSeconds << std::min(s.reconnects, 8), kLongestWaitSeconds), 0};
            pw_loop_update_timer(pw_thread_loop_get_loop(s.loop->thread), s.first_frame, &wait, nullptr, false);
        }
        pw_thread_loop_signal(s.loop->thread, false);
    } else if (state == PW_STREAM_STATE_ERROR) {
        s.loop->End(s, std::string("the window's stream failed: ") + (error ? error : "no reason given"));
    } else if (state == PW_STREAM_STATE_UNCONNECTED && s.streamed && !s.reconnecting) {
        s.loop->End(s, "the window's stream ended");
    }
}

void OnParamChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto &s = *static_cast<Streams::Stream *>(data);
    if (id != SPA_PARAM_Format || !param) return;
    uint32_t media_type = 0, media_subtype = 0;
    if (spa_format_parse(param, &media_type, &media_subtype) < 0 || media_type != SPA_MEDIA_TYPE_video ||
        media_subtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0 || !ToPixelFormat(info.format, &s.format)) {
        pw_stream_set_error(s.stream, -EINVAL, "no pixel format quadmirror reads");
        return;
    }
    s.info = info;
    s.negotiated = true;

    uint8_t room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    const spa_pod *params[kBufferParams];
    BufferParams(&b, params);
    pw_stream_update_params(s.stream, params, kBufferParams);
    s.loop->Wake();
    pw_thread_loop_signal(s.loop->thread, false);
}

// What changed in this buffer, in the live region's coordinates; empty for
// "all of it".
Region Damage(spa_buffer *buffer, const Region &live)
{
    spa_meta *meta = spa_buffer_find_meta(buffer, SPA_META_VideoDamage);
    if (!meta) return {};
    Region damage;
    spa_meta_region *r;
    spa_meta_for_each(r, meta)
    {
        if (!spa_meta_region_is_valid(r)) break;
        // Clipped one by one: the desktop's numbers are not trusted to add up.
        const Region part{r->region.position.x, r->region.position.y,
                          int(std::min<uint32_t>(r->region.size.width, 1u << 16)),
                          int(std::min<uint32_t>(r->region.size.height, 1u << 16))};
        damage = Union(damage, Intersect(part, live));
    }
    // Damage wholly outside the window is no damage of it: nothing to copy
    // would be as right, but a frame came, so the copy stays whole.
    if (damage.Empty()) return {};
    return {damage.x - live.x, damage.y - live.y, damage.width, damage.height};
}

void OnProcess(void *data)
{
    auto &s = *static_cast<Streams::Stream *>(data);
    pw_buffer *newest = nullptr;
    // Only the newest frame matters; older ones go straight back.
    while (pw_buffer *next = pw_stream_dequeue_buffer(s.stream)) {
        if (newest) pw_stream_queue_buffer(s.stream, newest);
        newest = next;
    }
    if (!newest) return;
    spa_buffer *buffer = newest->buffer;
    const spa_data &d = buffer->datas[0];
    const spa_meta_header *header =
        static_cast<const spa_meta_header *>(spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    const bool corrupted = (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) ||
                           (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED));
    const int width = int(s.info.size.width), height = int(s.info.size.height);
    if (s.negotiated && d.data && d.chunk->size > 0 && !corrupted && width > 0 && height > 0) {
        const std::ptrdiff_t stride = d.chunk->stride > 0 ? d.chunk->stride : std::ptrdiff_t(width) * 4;
        const uint64_t offset = d.chunk->offset % (d.maxsize ? d.maxsize : 1);
        const uint64_t need = offset + uint64_t(stride) * uint64_t(height - 1) + uint64_t(width) * 4;
        Region crop;
        if (auto *c = static_cast<const spa_meta_region *>(
                spa_buffer_find_meta_data(buffer, SPA_META_VideoCrop, sizeof(spa_meta_region))))
            if (spa_meta_region_is_valid(c))
                crop = {c->region.position.x, c->region.position.y, int(c->region.size.width),
                        int(c->region.size.height)};
        const Region live = LiveRegion(crop, width, height);
        if (need <= d.maxsize && stride >= std::ptrdiff_t(width) * 4) {
            Region damage = live == s.last_live ? Damage(buffer, live) : Region{};
            s.last_live = live;
            Region copy;
            FeedFrame &frame = s.feed.BeginWrite(live.width, live.height, damage, &copy);
            const auto *pixels = static_cast<const uint8_t *>(d.data) + offset;
            CopyPixels(pixels, stride, s.format, {copy.x + live.x, copy.y + live.y, copy.width, copy.height},
                       live.x, live.y, frame.pixels.data(), frame.width);
            s.feed.Publish();
            s.framed = true;
            s.loop->Wake();
        }
    }
    pw_stream_queue_buffer(s.stream, newest);
}

const pw_stream_events kStreamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = OnStateChanged;
    e.param_changed = OnParamChanged;
    e.process = OnProcess;
    return e;
}();

int ConnectTo(Streams::Stream &s)
{
    uint8_t room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    const spa_pod *format = EnumFormat(&b);
    return pw_stream_connect(s.stream, PW_DIRECTION_INPUT, s.node,
                             static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                             &format, 1);
}

void OnNoFirstFrame(void *data, uint64_t)
{
    auto &s = *static_cast<Streams::Stream *>(data);
    if (s.ended) return;
    if (s.reconnecting) {
        const int r = ConnectTo(s);
        if (r < 0) s.loop->End(s, std::string("cannot connect to the window's stream again: ") + std::strerror(-r));
        return;
    }
    if (s.framed || s.reconnects >= kMostReconnects) return;
    ++s.reconnects;
    s.reconnecting = true;
    pw_stream_disconnect(s.stream);
    // Once the compositor has seen this side go, so that it starts afresh.
    timespec wait{0, 300'000'000};
    pw_loop_update_timer(pw_thread_loop_get_loop(s.loop->thread), s.first_frame, &wait, nullptr, false);
}

void OnGlobalRemove(void *data, uint32_t id)
{
    auto &loop = *static_cast<Streams::Loop *>(data);
    for (auto &s : loop.streams)
        if (s->node == id) loop.End(*s, "the window's stream ended");
}

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global_remove = OnGlobalRemove;
    return e;
}();

void OnCoreError(void *data, uint32_t id, int, int res, const char *message)
{
    auto &loop = *static_cast<Streams::Loop *>(data);
    // The connection itself broke (the portal's session ended).
    if (id != PW_ID_CORE || res != -EPIPE) return;
    for (auto &s : loop.streams)
        loop.End(*s, std::string("the PipeWire connection ended: ") + (message ? message : ""));
}

const pw_core_events kCoreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.error = OnCoreError;
    return e;
}();

}  // namespace

Streams::Streams() : loop_(std::make_unique<Loop>()) {}

std::unique_ptr<Streams> Streams::Connect(int fd, const std::vector<uint32_t> &nodes, int wake_fd, std::string *why)
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
    std::unique_ptr<Streams> self(new Streams());
    Loop &loop = *self->loop_;
    loop.wake_fd = wake_fd;
    loop.thread = pw_thread_loop_new("quadmirror-cast", nullptr);
    if (!loop.thread) {
        close(fd);
        *why = "cannot start PipeWire's thread";
        return nullptr;
    }
    pw_thread_loop_lock(loop.thread);
    loop.context = pw_context_new(pw_thread_loop_get_loop(loop.thread), nullptr, 0);
    if (loop.context && pw_thread_loop_start(loop.thread) == 0)
        loop.core = pw_context_connect_fd(loop.context, fd, nullptr, 0);
    else
        close(fd);
    if (!loop.core) {
        pw_thread_loop_unlock(loop.thread);
        *why = std::string("cannot connect to the portal's PipeWire remote: ") + std::strerror(errno);
        return nullptr;
    }
    pw_core_add_listener(loop.core, &loop.core_listener, &kCoreEvents, &loop);
    loop.registry = pw_core_get_registry(loop.core, PW_VERSION_REGISTRY, 0);
    if (loop.registry) pw_registry_add_listener(loop.registry, &loop.registry_listener, &kRegistryEvents, &loop);

    for (uint32_t node : nodes) {
        auto s = std::make_unique<Stream>();
        s->loop = &loop;
        s->node = node;
        pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                 PW_KEY_MEDIA_ROLE, "Screen", PW_KEY_NODE_DONT_RECONNECT, "true",
                                                 nullptr);
        s->stream = pw_stream_new(loop.core, "quadmirror", props);
        if (!s->stream) {
            s->failure = "cannot make a PipeWire stream";
            s->ended = true;
            s->feed.Close();
            loop.streams.push_back(std::move(s));
            continue;
        }
        pw_stream_add_listener(s->stream, &s->listener, &kStreamEvents, s.get());

        s->first_frame = pw_loop_add_timer(pw_thread_loop_get_loop(loop.thread), OnNoFirstFrame, s.get());
        const int r = ConnectTo(*s);
        if (r < 0) {
            s->failure = std::string("cannot connect to the window's stream: ") + std::strerror(-r);
            s->ended = true;
            s->feed.Close();
        }
        loop.streams.push_back(std::move(s));
    }
    pw_thread_loop_unlock(loop.thread);
    return self;
}

Streams::~Streams()
{
    Loop &loop = *loop_;
    if (!loop.thread) return;
    pw_thread_loop_lock(loop.thread);
    for (auto &s : loop.streams) {
        if (s->first_frame) pw_loop_destroy_source(pw_thread_loop_get_loop(loop.thread), s->first_frame);
        if (!s->stream) continue;
        spa_hook_remove(&s->listener);
        pw_stream_destroy(s->stream);
    }
    if (loop.registry) {
        spa_hook_remove(&loop.registry_listener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(loop.registry));
    }
    if (loop.core) {
        spa_hook_remove(&loop.core_listener);
        pw_core_disconnect(loop.core);
    }
    pw_thread_loop_unlock(loop.thread);
    pw_thread_loop_stop(loop.thread);
    if (loop.context) pw_context_destroy(loop.context);
    pw_thread_loop_destroy(loop.thread);
}

Feed &Streams::At(int index) { return loop_->streams[size_t(index)]->feed; }

int Streams::Settle(std::chrono::milliseconds limit, const Casting::StopAsked &stop, std::string *why)
{
    Loop &loop = *loop_;
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int waiting = 0, failed = 0;
        std::string first;
        const bool late = std::chrono::steady_clock::now() >= until || (stop && stop());
        pw_thread_loop_lock(loop.thread);
        for (auto &s : loop.streams) {
            // A stream that never agreed is a window that never shows: as
            // good as closed, and said so.
            if (late && !s->ended && !s->negotiated) loop.End(*s, "the window's stream gave no picture format in time");
            if (s->ended) {
                ++failed;
                if (first.empty()) first = s->failure;
            } else if (!s->negotiated) {
                ++waiting;
            }
        }
        pw_thread_loop_unlock(loop.thread);
        if (waiting == 0 || late) {
            if (why) *why = first;
            return failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace qmw
