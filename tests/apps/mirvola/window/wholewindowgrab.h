// Grabs of what the screen shows: a rectangle of it as it is this moment (the event loop does not
// run, so only what was painted already is there), and a whole window after settling, its toolbar
// and status bar included (the harness's grab covers the client area only).
#pragma once

#include "windowharness.h"

#include <gdk/gdk.h>

inline wxImage GrabScreenNow(const wxRect& r) {
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
    if (!pixbuf) return wxImage();
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y) {
        const guchar* row = pixels + y * stride;
        for (int x = 0; x < w; ++x, out += 3, row += channels)
            out[0] = row[0], out[1] = row[1], out[2] = row[2];
    }
    g_object_unref(pixbuf);
    return image;
}

inline wxImage GrabWholeWindow(wxWindow* window) {
    WindowTest::Settle(20);
    return GrabScreenNow(window->GetScreenRect());
}
