#include <algorithm>
#include <cstring>

#include "check.h"
#include "platform/x11/connection/events.h"
#include "platform/x11/connection/xlib.h"
#include "targets.h"

namespace qmfuzz {

// The first byte picks what the rest is: a property of format 8, 16 or 32
// as Xlib hands it over (items the size its bytes give, or a count read
// from the input), or an X event.
int X11(const uint8_t *data, std::size_t size)
{
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    data++, size--;
    if (selector < 0x80) {
        qmx::Property p;
        p.type = XA_CARDINAL;
        p.format = selector % 4 == 0   ? 8
                   : selector % 4 == 1 ? 16
                   : selector % 4 == 2 ? 32
                                       : selector;
        p.bytes.assign(reinterpret_cast<const char *>(data), size);
        const std::size_t unit = p.format == 32 ? sizeof(long) : p.format == 16 ? sizeof(short) : 1;
        p.items = selector & 0x40 ? selector & 0x3F : size / unit;
        const std::vector<qmx::XWin> items = qmx::PropertyLongs(p);
        QM_FUZZ_CHECK(items.size() <= p.items && items.size() * sizeof(long) <= size);
        if (p.format != 32) QM_FUZZ_CHECK(items.empty());
        for (std::size_t i = 0; i < items.size(); i++) {
            long value;
            std::memcpy(&value, data + i * sizeof value, sizeof value);
            QM_FUZZ_CHECK(items[i] == static_cast<qmx::XWin>(value));
        }
        return 0;
    }
    XEvent e;
    std::memset(&e, 0, sizeof e);
    std::memcpy(&e, data, std::min(size, sizeof e));
    // A key event asks the display for its keymap: not without a server.
    if (e.type == KeyPress || e.type == KeyRelease) return 0;
    e.xany.display = nullptr;
    qmx::XState x;
    x.atoms = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    qmx::Event out;
    qmx::TranslateEvent(x, e, out);
    if (e.type < KeyPress || e.type >= LASTEvent)
        QM_FUZZ_CHECK(out.kind == qmx::EventKind::Ignored);
    return 0;
}

}  // namespace qmfuzz
