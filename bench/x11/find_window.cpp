#include "find_window.h"

#include <X11/Xutil.h>

#include <cstring>

namespace qmbench {

::Window FindByName(Display *dpy, const char *prefix)
{
    ::Window root, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    // Under the window manager the client sits one level below the frame.
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n && !found; i++) {
        ::Window r2, p2, *kids = nullptr;
        unsigned m = 0;
        XQueryTree(dpy, children[i], &r2, &p2, &kids, &m);
        for (unsigned k = 0; k <= m && !found; k++) {
            const ::Window w = k < m ? kids[k] : children[i];
            char *name = nullptr;
            if (XFetchName(dpy, w, &name) && name) {
                if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) found = w;
                XFree(name);
            }
        }
        if (kids) XFree(kids);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace qmbench
