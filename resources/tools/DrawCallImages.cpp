// Draws the Phone and FaceTime apps' outgoing-call images into their asset
// catalogs: a slanted arrow for a call and a camera for a FaceTime call. The
// images are tinted when used, so only their shape (alpha) matters.
//
// usage: velmora-draw-call-images RESOURCES_DIR

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double scale = 2;

bool drawImage(const std::string& path, double width, double height, void (*draw)(cairo_t*))
{
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.58, 1);
    draw(cr);
    cairo_destroy(cr);
    bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "velmora-draw-call-images: cannot write %s\n", path.c_str());
    return written;
}

// 12 x 12 points: an arrow leaving towards the top right.
void drawOutgoingCall(cairo_t* cr)
{
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 2, 10);
    cairo_line_to(cr, 9, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 11, 1);
    cairo_line_to(cr, 11, 7);
    cairo_line_to(cr, 5, 1);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// 12 x 9 points: a camera body with its lens to the right.
void drawFaceTimeOutgoing(cairo_t* cr)
{
    double radius = 1.5;
    double x = 0.5, y = 1.5, w = 7.5, h = 6;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_move_to(cr, 8.5, 4.5);
    cairo_line_to(cr, 11.5, 2);
    cairo_line_to(cr, 11.5, 7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-draw-call-images RESOURCES_DIR\n");
        return 2;
    }
    std::string resources = argv[1];
    bool ok = true;
    for (const char* app : {"MobilePhone.app", "FaceTime.app"}) {
        std::string assets = resources + "/" + app + "/Assets/";
        ok &= drawImage(assets + "RecentOutgoingCall@2x.png", 12, 12, drawOutgoingCall);
        ok &= drawImage(assets + "recentFaceTimeOutgoing@2x.png", 12, 9, drawFaceTimeOutgoing);
    }
    return ok ? 0 : 1;
}
