// The walk: rows of a few triangles at a time, gathered into bands of rows
// and drawn a tile at a time across each band where a row walks down source
// columns: such a row reads one pixel pair from each of many source lines,
// which the next row needs again, and a tile's narrower rows keep fewer of
// them in cache between one row and the next.  A band whose rows hold one
// source column pair each and step through one t sequence (a turn of
// exactly 90 or 270 degrees) goes to the block kernel instead (columns.h).
#include "platform/raster/tiles.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace raster::detail {
namespace {

std::atomic<int> g_tile_width{0};

constexpr int kBandRows = 64;
constexpr int kBandSpans = 1024;

// Tiles are used where a destination row walks down source columns (a
// turn near 90 or 270 degrees), one source line a pixel, and this wide: on
// the machine measured, narrower tiles lost more to short runs and to the
// destination written in short pieces than they won in cache hits, and
// diagonal walks, whose rows share lines anyway, were fastest in whole rows.
constexpr int kTileWidth = 512;

bool SameMap(const TexMap &a, const TexMap &b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.s0 == b.s0 && a.sx == b.sx && a.sy == b.sy &&
           a.t0 == b.t0 && a.tx == b.tx && a.ty == b.ty;
}

// Passes to put(span, x) every span of row y in drawing order, x its first
// column.  A run that continues the previous triangle's run with the same
// texture map (the halves of a quad) goes with it as one, if the map's steps
// are exact: then where a run starts cannot change its pixels.  This keeps
// copies at memcpy speed.
template <typename Put>
void RowSpans(const Batch &batch, RunContext &ctx, int y, Put &&put)
{
    const auto run = [&](std::size_t tri, int first, int last) {
        ctx.map = batch.tri[tri].Map();
        const int max_run = batch.max_run[tri];
        const uint32_t *row = ctx.dst.pixels + y * ctx.dst.stride;
        Span spans[kMaxRunSpans];
        while (first < last) {
            const int n = std::min(max_run, last - first);
            const int count = RunSpans(ctx, y, first, first + n, spans);
            for (int k = 0; k < count; ++k) put(spans[k], static_cast<int>(spans[k].out - row));
            first += n;
        }
    };
    std::size_t held = kBatch;
    int held_first = 0, held_last = 0;
    for (std::size_t i = 0; i < batch.size; ++i) {
        const Rect &box = batch.box[i];
        if (y < box.y0 || y >= box.y1) continue;
        int first, last;
        batch.tri[i].Row(y, first, last);
        first = std::max(first, box.x0);
        last = std::min(last, box.x1);
        if (first >= last) continue;
        if (held != kBatch && first == held_last && batch.max_run[i] == kWholeRow &&
            SameMap(batch.tri[i].Map(), batch.tri[held].Map())) {
            held_last = last;
            continue;
        }
        if (held != kBatch) run(held, held_first, held_last);
        held = i;
        held_first = first;
        held_last = last;
    }
    if (held != kBatch) run(held, held_first, held_last);
}

// The spans of up to kBandRows rows, drawn tile by tile.
class Band {
public:
    explicit Band(const RunContext &ctx) : ctx_(ctx) {}

    bool Empty() const { return rows_ == 0; }
    bool Fits(int spans) const { return rows_ < kBandRows && count_ + spans <= kBandSpans; }

    void Add(const Span &span, int x)
    {
        pieces_[count_++] = {span, x};
        const int32_t dt = span.count > 1 ? span.dt : 0;
        const int32_t ds = span.count > 1 ? span.ds : 0;
        max_dt_ = std::max(max_dt_, std::abs(int64_t{dt}));
        max_ds_ = std::max(max_ds_, std::abs(int64_t{ds}));
        x0_ = std::min(x0_, x);
        x1_ = std::max(x1_, x + span.count);
    }
    void EndRow() { row_end_[rows_++] = count_; }

    void Draw()
    {
        const int width = TileWidth();
        if (DrawBlocks()) {
            // Drawn.
        } else if (count_ > 0 && x1_ - x0_ > width) {
            // (A band of rows that drew nothing has no extent to compare.)
            for (int tx = x0_; tx < x1_; tx += width) DrawTile(tx, tx + std::min(width, x1_ - tx));
        } else {
            for (int i = 0; i < count_; ++i) EmitSpan(ctx_, pieces_[i].span);
        }
        rows_ = count_ = 0;
        max_dt_ = max_ds_ = 0;
        x0_ = INT_MAX;
        x1_ = INT_MIN;
    }

private:
    struct Piece {
        Span span;
        int x;
    };

    int TileWidth() const
    {
        const int forced = g_tile_width.load(std::memory_order_relaxed);
        if (forced > 0) return forced;
        return max_ds_ * 4 < max_dt_ ? kTileWidth : INT_MAX;
    }

    // Columns [tx0, tx1) of every row, each row's spans in order.
    void DrawTile(int tx0, int tx1)
    {
        int i = 0;
        for (int r = 0; r < rows_; ++r)
            for (; i < row_end_[r]; ++i) EmitPart(pieces_[i], tx0, tx1);
    }

    // The columns [x0, x1) of one piece.
    void EmitPart(const Piece &p, int x0, int x1) const
    {
        const int a = std::max(x0, p.x), b = std::min(x1, p.x + p.span.count);
        if (a >= b) return;
        // The positions a - p.x pixels on, as the span's own walk reaches
        // them (wrapping 32-bit sums, as the kernels step).
        const auto k = static_cast<uint32_t>(a - p.x);
        Span piece = p.span;
        piece.out += a - p.x;
        piece.count = b - a;
        piece.s = static_cast<int32_t>(static_cast<uint32_t>(piece.s) +
                                       k * static_cast<uint32_t>(piece.ds));
        piece.t = static_cast<int32_t>(static_cast<uint32_t>(piece.t) +
                                       k * static_cast<uint32_t>(piece.dt));
        EmitSpan(ctx_, piece);
    }

    // Whether every row of the band holds one column pair (ds == 0) over
    // contiguous spans, all rows stepping through one t sequence: t at
    // column x is walk_t_ + x * walk_dt_ (wrapping, as the kernels step).
    bool SharedWalk()
    {
        if (!ctx_.block) return false;
        const Piece *stepped = nullptr;
        for (int i = 0; i < count_ && !stepped; ++i)
            if (pieces_[i].span.count > 1) stepped = &pieces_[i];
        if (!stepped) return false;
        walk_dt_ = static_cast<uint32_t>(stepped->span.dt);
        walk_t_ =
            static_cast<uint32_t>(stepped->span.t) - static_cast<uint32_t>(stepped->x) * walk_dt_;
        if (std::abs(int64_t{stepped->span.dt}) > kMaxBlockStep) return false;
        int i = 0;
        for (int r = 0; r < rows_; ++r) {
            const int first = i;
            for (; i < row_end_[r]; ++i) {
                const Piece &p = pieces_[i];
                if (p.span.count > 1 && (p.span.ds != 0 || p.span.dt != stepped->span.dt))
                    return false;
                if (static_cast<uint32_t>(p.span.t) !=
                    walk_t_ + static_cast<uint32_t>(p.x) * walk_dt_)
                    return false;
                if (i > first && (p.span.s != pieces_[first].span.s ||
                                  p.x != pieces_[i - 1].x + pieces_[i - 1].span.count))
                    return false;
            }
        }
        return true;
    }

    // The band in blocks of rows (columns.h) where it has a shared walk.
    bool DrawBlocks()
    {
        if (!SharedWalk()) return false;
        int r = 0;
        while (r < rows_) {
            int rows[kBlockRows], n = 0, a = INT_MIN, b = INT_MAX;
            for (; r < rows_ && n < kBlockRows; ++r) {
                const int first = r > 0 ? row_end_[r - 1] : 0, end = row_end_[r];
                if (first == end) continue;
                rows[n++] = r;
                a = std::max(a, pieces_[first].x);
                b = std::min(b, pieces_[end - 1].x + pieces_[end - 1].span.count);
            }
            // None left, or too narrow to pay: in spans.
            if (n == 0 || b - a < kBlockRows) a = b = INT_MAX;
            if (a < b) {
                ColumnBlock block{};
                block.rows = n;
                block.count = b - a;
                block.t = static_cast<int32_t>(walk_t_ + static_cast<uint32_t>(a) * walk_dt_);
                block.dt = static_cast<int32_t>(walk_dt_);
                for (int j = 0; j < n; ++j) {
                    const Piece &p = pieces_[rows[j] > 0 ? row_end_[rows[j] - 1] : 0];
                    block.out[j] = p.span.out + (a - p.x);
                    block.s[j] = p.span.s;
                }
                ctx_.block(ctx_.src, block);
            }
            // What lies outside the block, in spans.
            for (int j = 0; j < n; ++j)
                for (int i = rows[j] > 0 ? row_end_[rows[j] - 1] : 0; i < row_end_[rows[j]]; ++i) {
                    EmitPart(pieces_[i], INT_MIN, std::min(a, b));
                    if (a < b) EmitPart(pieces_[i], b, INT_MAX);
                }
        }
        return true;
    }

    const RunContext &ctx_;
    Piece pieces_[kBandSpans];
    int row_end_[kBandRows];
    int rows_ = 0, count_ = 0;
    int64_t max_dt_ = 0, max_ds_ = 0;
    int x0_ = INT_MAX, x1_ = INT_MIN;
    uint32_t walk_t_ = 0, walk_dt_ = 0;
};

}  // namespace

void DrawBatch(const Batch &batch, const RunContext &ctx_in)
{
    RunContext ctx = ctx_in;
    int y0 = INT_MAX, y1 = INT_MIN;
    // The most spans one row can give: every triangle's run cut into pieces
    // of its longest run, each piece cut where it leaves the source.
    int64_t row_spans = 0;
    for (std::size_t i = 0; i < batch.size; ++i) {
        const Rect &box = batch.box[i];
        y0 = std::min(y0, box.y0);
        y1 = std::max(y1, box.y1);
        const int64_t width = int64_t{box.x1} - box.x0;
        const int64_t pieces =
            batch.max_run[i] == kWholeRow ? 1 : (width + batch.max_run[i] - 1) / batch.max_run[i];
        row_spans += pieces * kMaxRunSpans;
    }
    if (row_spans > kBandSpans) {
        // Rows too wide for a band (tens of thousands of pixels) go row by row.
        for (int y = y0; y < y1; ++y)
            RowSpans(batch, ctx, y, [&](const Span &span, int) { EmitSpan(ctx, span); });
        return;
    }
    Band band(ctx);
    const int spans = static_cast<int>(row_spans);
    for (int y = y0; y < y1; ++y) {
        if (!band.Fits(spans)) band.Draw();
        RowSpans(batch, ctx, y, [&](const Span &span, int x) { band.Add(span, x); });
        band.EndRow();
    }
    if (!band.Empty()) band.Draw();
}

void ForceTileWidth(int width) { g_tile_width.store(width, std::memory_order_relaxed); }

}  // namespace raster::detail
