/*
 * Routes menu commands and keys to where they act and paints the player's picture in the view. A
 * command leaves as a queued transport event for the main window, changes the zoom, or stores its
 * menu id in the player, and the update handler tests the same ids to enable and check the items.
 * A frame announced from another thread sets m_framePending and queues a single repaint; the paint
 * handler clears the flag and draws the background, the display area and the canvas. m_controller
 * is null before AttachController and after Detach. The blit at the end reads the canvas inside
 * its pixel callback, through cairo where possible and otherwise pixel by pixel.
 */
#include "terminal/emulator/ui/KelEmulatorView.h"

#include "app/commands/KelCommandIds.h"
#include "app/commands/KelFrameCommandTarget.h"
#include "app/controls/KelTransportMessages.h"
#include "terminal/emulator/KelEmulatorController.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace {

// The player stores the chosen menu id itself, so these two ids are also the values compared with
// its repeat setting.
constexpr int kOneShot = 40421;
constexpr int kRepeat = 40424;
// The play mode in which repeat is not offered; IsCommandEnabled compares GetPlayMode() with it.
constexpr int kBoardMode = 1;

bool Among(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

KelEmulatorView::KelEmulatorView(wxWindow* parent, wxWindowID id) : KelTerminalView(parent, id)
{
    // The menu handlers are bound without an id, so they see each menu command that reaches the
    // view and must Skip() those that are not theirs, or later handlers would never get them.
    Bind(wxEVT_KEY_DOWN, &KelEmulatorView::OnKeyDown, this);
    Bind(wxEVT_MENU, &KelEmulatorView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &KelEmulatorView::OnUpdateCommand, this);
}

KelEmulatorView::~KelEmulatorView()
{
    Detach();
}

void KelEmulatorView::Detach()
{
    // Clearing the pointer makes a second call harmless: after DetachController the destructor
    // comes here again and does nothing.
    if (m_controller != nullptr) {
        m_controller->DetachDisplay(this);
        m_controller = nullptr;
    }
}

wxRect KelEmulatorView::ScreenRect() const
{
    // Only the area is scaled, as the origin is already in client pixels. With origin (5, 5), zoom
    // 2 and an area from (10, 20) to (170, 140), the result starts at (25, 45) and is 320 by 240.
    const KelDisplayConfig::Rect area = m_config.GetDisplayArea();
    const wxPoint origin = GetDisplayOrigin();
    return {origin.x + area.left * m_zoom, origin.y + area.top * m_zoom, (area.right - area.left) * m_zoom,
            (area.bottom - area.top) * m_zoom};
}

void KelEmulatorView::AttachController(KelEmulatorController* controller)
{
    // Null only clears the pointer here; DetachDisplay is called by Detach alone.
    m_controller = controller;
    if (controller == nullptr) {
        return;
    }
    const KelDisplayConfig::Size area = m_config.GetDisplayAreaSize();
    const wxRect r = ScreenRect();
    // The controller takes edges, not a size: x 25 with width 320 becomes left 25 and right 345.
    const KelDisplayConfig::Rect rect{r.x, r.y, r.x + r.width, r.y + r.height};
    controller->AttachDisplay(this, m_config, area.width, area.height, rect, m_zoom);
    // The second call only moves the screen's rectangle.
    controller->AttachDisplay(this, m_config, area.width, area.height, rect, m_zoom);
}

int KelEmulatorView::SetZoom(int zoom)
{
    const int previous = KelTerminalView::SetZoom(zoom);
    if (m_controller != nullptr) {
        m_controller->SetScreenZoom(this, zoom);
    }
    return previous;
}

void KelEmulatorView::OnInitialUpdate()
{
    KelTerminalView::OnInitialUpdate();
    // A starting size only: KelEmulatorViewTQ5 sets the scroll size to the client size at each
    // size event.
    SetScrollSizes({100, 100});
}

int KelEmulatorView::TransportMessageOf(int commandId)
{
    // The result 0 doubles as "not a transport command", and both OnCommand and OnUpdateCommand
    // use it as that test, so a message number of 0 could not be told apart.
    switch (commandId) {
    case kCmdPlay:
        return kKelMsgPlay;
    case kCmdPause:
        return kKelMsgPause;
    case kCmdStop:
        return kKelMsgStop;
    case kCmdForward:
        return kKelMsgForward;
    case kCmdRewind:
        return kKelMsgRewind;
    case kCmdForward100:
        return kKelMsgStepForward;
    case kCmdRewind100:
        return kKelMsgStepBack;
    default:
        return 0;
    }
}

void KelEmulatorView::OnKeyDown(wxKeyEvent& event)
{
    HandlePlayKey(event);
    // Skipped whether or not the key was a play key; without it wxWidgets would not go on to make
    // character events from the key.
    event.Skip();
}

void KelEmulatorView::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Transport commands come before the controller check, so they work with no controller
    // attached. The event is queued, not handled at once, and wxQueueEvent takes ownership of it,
    // so it must not be deleted here. With no target window the command ends here silently.
    if (const int message = TransportMessageOf(id)) {
        if (wxWindow* target = GetPlayKeyTarget()) {
            auto* posted = new wxCommandEvent(KelTransportEventType(message), target->GetId());
            posted->SetInt(message);
            wxQueueEvent(target->GetEventHandler(), posted);
        }
        return;
    }
    if (id >= kZoomFirstCommand && id <= kZoomLastCommand) {
        // SetZoom tells the player's screen as well.
        RunZoomCommand(id);
        return;
    }
    // The remaining commands are settings kept by the player, so without a controller they are
    // passed on to other handlers.
    if (m_controller == nullptr) {
        event.Skip();
        return;
    }
    KelPlayer& player = m_controller->GetPlayer();
    // The ids are listed one by one because they are not a run: 40412 is not among them, and a
    // range test would take it in.
    if (Among(id, {40411, 40413, 40414, 40415})) {
        player.SetIntervalMenuId(id);
    } else if (Among(id, {40417, 40418, 40419})) {
        player.SetRateMenuId(id);
    } else if (id == kOneShot || id == kRepeat) {
        player.SetRepeatMenuId(id);
    } else {
        event.Skip();
    }
}

KelTransportState KelEmulatorView::TransportState() const
{
    KelTransportState s;
    wxWindow* main = GetPlayKeyTarget();
    // The main window's state is the base and the player's values are laid over it. Importing and
    // beat mode therefore still come from the frame, while state, position and busy come from the
    // player once a controller is attached. With neither, the default state is returned.
    if (const auto* frame = dynamic_cast<const KelFrameCommandTarget*>(main)) {
        s = frame->GetTransportState();
    }
    if (m_controller != nullptr) {
        const KelPlayer& player = m_controller->GetPlayer();
        s.state = player.GetPlayState();
        s.position = player.GetPosition();
        // The view's "busy" is one of the player's own message boxes.
        s.busy = player.IsShowingMessage();
    }
    return s;
}

bool KelEmulatorView::IsCommandEnabled(int commandId, bool* check) const
{
    const KelTransportState s = TransportState();
    const bool free = !s.busy && !s.importing;
    const bool stopped = s.state == 0;
    KelPlayer* player = m_controller != nullptr ? &m_controller->GetPlayer() : nullptr;
    // Cleared before the switch, so that a transport command or an unknown id, which returns
    // early, leaves no stale check mark with the caller.
    if (check != nullptr) {
        *check = false;
    }
    switch (commandId) {
    case kCmdPlay:
        return free && s.state != 1 && s.state != 3;
    case kCmdPause:
        return free && s.state == 1;
    // Stop stays available while stopped away from the start: state 0 at position 480 enables it,
    // state 0 at position 0 does not.
    case kCmdStop:
        return free && (s.state != 0 || s.position != 0);
    case kCmdForward:
        return free && s.state != 1;
    case kCmdRewind:
        return free && s.state != 1 && s.position != 0;
    case kCmdForward100:
        return free && s.state != 1 && !s.beatMode;
    case kCmdRewind100:
        return free && s.state != 1 && s.position != 0 && !s.beatMode;
    default:
        break;
    }
    if (player == nullptr) {
        return false;
    }
    int stored = 0;
    if (Among(commandId, {40411, 40413, 40414, 40415})) {
        stored = player->GetIntervalMenuId();
    } else if (Among(commandId, {40417, 40418, 40419})) {
        stored = player->GetRateMenuId();
    } else if (commandId == kOneShot || commandId == kRepeat) {
        // This query can change the player although the method is const. In board mode a stored
        // 40424 becomes 40421 here; asked about 40421 it then reports checked, and asked about
        // 40424 it returns false with the check still cleared.
        if (m_controller->GetPlayMode() == kBoardMode && player->GetRepeatMenuId() == kRepeat) {
            // The board plays no repeat: a stored one falls back.
            player->SetRepeatMenuId(kOneShot);
        }
        stored = player->GetRepeatMenuId();
        if (commandId == kRepeat && m_controller->GetPlayMode() == kBoardMode) {
            return false;
        }
    } else {
        return false;
    }
    // The check is reported even when the answer is "disabled", so the menu still shows the
    // current setting during play. Settings can be changed only in state 0.
    if (check != nullptr) {
        *check = stored == commandId;
    }
    return stopped;
}

void KelEmulatorView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id >= kZoomFirstCommand && id <= kZoomLastCommand) {
        // The zoom commands run in order from magnification 1: kZoomFirstCommand + 2 is checked
        // when m_zoom is 3.
        event.Check(m_zoom == id - kZoomFirstCommand + 1);
        return;
    }
    const bool known = TransportMessageOf(id) != 0 ||
                       Among(id, {40411, 40413, 40414, 40415, 40417, 40418, 40419, kOneShot, kRepeat});
    if (!known) {
        event.Skip();
        return;
    }
    bool check = false;
    event.Enable(IsCommandEnabled(id, &check));
    // Only the settings carry a check mark; a transport command gets its enabled state and nothing
    // else.
    if (TransportMessageOf(id) == 0) {
        event.Check(check);
    }
}

// The arguments are not used: the pixels stay in the canvas and are read at paint time. Frames
// that arrive before that paint find the flag already set and queue nothing, so a burst ends in
// one repaint that shows the newest canvas.
void KelEmulatorView::PresentFrame(const KelDibSurface&, int, int, const KelDisplayConfig::Rect&)
{
    // Any thread: one repaint waits on the GUI thread at a time.
    if (!m_framePending.exchange(true)) {
        CallAfter([this] { Refresh(false); });
    }
}

void KelEmulatorView::InvalidateAll()
{
    // m_framePending is left alone, so unless a frame is waiting too, the paint that follows also
    // asks the library to redraw.
    CallAfter([this] { Refresh(true); });
}

// ---------------------------------------------------------------------------------------------------

KelEmulatorViewTQ5::KelEmulatorViewTQ5(wxWindow* parent, wxWindowID id) : KelEmulatorView(parent, id)
{
    // wxAutoBufferedPaintDC needs this style. Draw fills the whole client area itself, so no
    // erased background is missed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelEmulatorViewTQ5::OnPaint, this);
    Bind(wxEVT_SIZE, &KelEmulatorViewTQ5::OnSize, this);
}

void KelEmulatorViewTQ5::OnInitialUpdate()
{
    SetScrollSizes(GetClientSize());
    KelEmulatorView::OnInitialUpdate();
}

void KelEmulatorViewTQ5::OnSize(wxSizeEvent& event)
{
    SetScrollSizes(GetClientSize());
    // All of the view is repainted, not just the newly uncovered strip, since Draw lays everything
    // out from the client size and the display origin.
    Refresh();
    event.Skip();
}

void KelEmulatorViewTQ5::Draw(wxDC& dc, bool askLibrary)
{
    // Painted from back to front: window colour, display area, white screen area, then the canvas.
    // The transparent pen keeps the rectangles free of a border.
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    const wxPoint origin = GetDisplayOrigin();
    const KelDisplayConfig::Size display = m_config.GetDisplaySize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(origin.x, origin.y, display.width * m_zoom, display.height * m_zoom);
    const wxRect screenRect = ScreenRect();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(screenRect);

    KelDibSurface* screen = m_controller != nullptr ? m_controller->GetPlayer().GetScreen() : nullptr;
    // A screen owned by another view is not drawn here; the white area stays in its place.
    if (screen == nullptr || screen->GetOwner() != this) {
        return;
    }
    // The place is handed over on every draw, before GetRect is read below, because the display
    // origin may have moved since the last one.
    m_controller->MoveScreen(this, screenRect.x, screenRect.y);
    if (askLibrary) {
        // The library answers through the draw callback, which only asks for a repaint of the canvas.
        m_controller->GetPlayer().RedrawScreen();
    }
    const KelDisplayConfig::Size size = screen->GetSize();
    const KelDisplayConfig::Rect r = screen->GetRect();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The scale is rounded down to a whole number and the rest is split as a margin: a rectangle
    // 325 wide with a canvas 160 wide gives scale 2, 320 pixels and a left offset of 2. A
    // rectangle smaller than the canvas gives scale 0, an empty destination and no blit.
    const int sx = size.width > 0 ? width / size.width : 0;
    const int sy = size.height > 0 ? height / size.height : 0;
    const wxRect destination(r.left + (width - size.width * sx) / 2, r.top + (height - size.height * sy) / 2,
                             size.width * sx, size.height * sy);
    KelBlitScreenCanvas(dc, *screen, size.width, size.height, destination);
}

void KelEmulatorViewTQ5::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // A repaint asked by a frame of the library shows the canvas; any other asks the library as well.
    const bool fromFrame = m_framePending.exchange(false);
    Draw(dc, !fromFrame);
}

namespace {

// Each canvas pixel as a block, through the bitmap of the destination's size.
void BlitByBlocks(wxDC& dc, const std::uint32_t* pixels, int width, int height, int sourceWidth,
                  int sourceHeight, const wxRect& destination)
{
    wxBitmap bitmap(destination.width, destination.height, 24);
    {
        // The pixels reach the bitmap when the data goes, before it is drawn.
        wxNativePixelData data(bitmap);
        // Without access to the bitmap's pixels nothing is drawn, and the destination keeps what
        // was painted before.
        if (!data) {
            return;
        }
        wxNativePixelData::Iterator row(data);
        for (int y = 0; y < destination.height; ++y) {
            // Nearest canvas row, multiplied in 64 bits so that large sizes cannot overflow: 120
            // rows onto 240 send y 0 and 1 to row 0 and y 239 to row 119. Places beyond the canvas
            // come out white.
            const int sy = static_cast<int>(static_cast<long long>(y) * sourceHeight / destination.height);
            const std::uint32_t* line = sy < height ? pixels + static_cast<std::size_t>(sy) * width : nullptr;
            wxNativePixelData::Iterator p = row;
            for (int x = 0; x < destination.width; ++x, ++p) {
                const int sx = static_cast<int>(static_cast<long long>(x) * sourceWidth / destination.width);
                const std::uint32_t c = line != nullptr && sx < width ? line[sx] : KelDibSurface::kWhite;
                p.Red() = static_cast<unsigned char>(c >> 16);
                p.Green() = static_cast<unsigned char>(c >> 8);
                p.Blue() = static_cast<unsigned char>(c);
            }
            row.OffsetY(data, 1);
        }
    }
    dc.DrawBitmap(bitmap, destination.GetTopLeft());
}

} // namespace

void KelBlitScreenCanvas(wxDC& dc, const KelDibSurface& surface, int sourceWidth, int sourceHeight,
                         const wxRect& destination)
{
    // Also keeps the divisions by the destination size in BlitByBlocks away from zero.
    if (sourceWidth <= 0 || sourceHeight <= 0 || destination.width <= 0 || destination.height <= 0) {
        return;
    }
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // The native context is a cairo_t only under the cairo renderer; with another renderer the
    // cast would give a pointer of the wrong type, so cr stays null and the blocks are used.
    auto* cr = gc != nullptr && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()
                   ? static_cast<cairo_t*>(gc->GetNativeContext())
                   : nullptr;
    surface.WithPixels([&](const std::uint32_t* pixels, int width, int height) {
        // Limited to what the canvas holds, so no read runs past a row or past the last row.
        const int w = std::min(sourceWidth, width);
        const int h = std::min(sourceHeight, height);
        // The canvas rows are packed at four bytes per pixel, and cairo accepts the memory only if
        // that equals its own stride.
        if (cr == nullptr || cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width) != width * 4) {
            BlitByBlocks(dc, pixels, width, height, sourceWidth, sourceHeight, destination);
            return;
        }
        // The canvas is 0x00RRGGBB per pixel, as cairo's RGB24. At a whole magnification it is widened,
        // each pixel a block: straight into an image target, else into a copy that is then copied as
        // it is; at any other, cairo scales it (nearest, never blended). All of it runs while the lock
        // holds the canvas still.
        const bool whole = destination.width % w == 0 && destination.height % h == 0;
        // Meaningful only when the magnification is whole: 320 by 240 from 160 by 120 gives 2 and
        // 2, while a width of 330 leaves a remainder and goes to cairo's scaling.
        const int zx = destination.width / w;
        const int zy = destination.height / h;
        // Builds one output row per canvas row and then copies it downwards. With zx 2 and zy 3,
        // pixels A B become A A B B, and that row is copied twice more. The stride counts pixels,
        // not bytes.
        const auto widen = [&](std::uint32_t* target, std::size_t stride, std::uint32_t alpha) {
            for (int y = 0; y < h; ++y) {
                std::uint32_t* out = target + static_cast<std::size_t>(y) * zy * stride;
                const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < w; ++x) {
                    std::fill_n(out + static_cast<std::size_t>(x) * zx, zx, in[x] | alpha);
                }
                for (int r = 1; r < zy; ++r) {
                    std::copy_n(out, destination.width, out + static_cast<std::size_t>(r) * stride);
                }
            }
        };
        cairo_surface_t* target = cairo_get_target(cr);
        if (whole && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
            const cairo_format_t format = cairo_image_surface_get_format(target);
            double dx = destination.x;
            double dy = destination.y;
            cairo_user_to_device(cr, &dx, &dy);
            const int x0 = static_cast<int>(dx);
            const int y0 = static_cast<int>(dy);
            const int stride = cairo_image_surface_get_stride(target);
            cairo_matrix_t matrix;
            cairo_get_matrix(cr, &matrix);
            // Direct writing bypasses cairo's transformation, so it is allowed only for a shift by
            // whole pixels. A corner at 12.5 is cut to 12, fails the comparison and takes the
            // cairo path.
            const bool plain =
                matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 && dx == x0 && dy == y0;
            if ((format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) && plain && x0 >= 0 &&
                y0 >= 0 && x0 + destination.width <= cairo_image_surface_get_width(target) &&
                y0 + destination.height <= cairo_image_surface_get_height(target) && stride % 4 == 0) {
                // Cairo requires a flush before its pixel memory is touched and a dirty mark
                // afterwards, or cached drawing and the new pixels may get out of step.
                cairo_surface_flush(target);
                auto* base = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
                // The stride in bytes becomes pixels: stride 2560, y0 10 and x0 5 start at 10 *
                // 640 + 5 = 6405. The alpha bits make the pixels opaque in ARGB32; RGB24 ignores
                // them.
                widen(base + static_cast<std::size_t>(y0) * (stride / 4) + x0,
                      static_cast<std::size_t>(stride / 4), 0xFF000000u);
                cairo_surface_mark_dirty_rectangle(target, x0, y0, destination.width, destination.height);
                return;
            }
        }
        // Declared outside the branch because the cairo image uses this memory without copying it,
        // so it must live until the image is destroyed.
        std::vector<std::uint32_t> widened;
        cairo_surface_t* image = nullptr;
        if (whole) {
            widened.resize(static_cast<std::size_t>(destination.width) * destination.height);
            widen(widened.data(), static_cast<std::size_t>(destination.width), 0);
            image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(widened.data()),
                                                        CAIRO_FORMAT_RGB24, destination.width,
                                                        destination.height, destination.width * 4);
        } else {
            // Cairo's signature wants a writable pointer, but the image serves only as a source
            // and the canvas is not written.
            image = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, w,
                h, width * 4);
        }
        cairo_save(cr);
        cairo_rectangle(cr, destination.x, destination.y, destination.width, destination.height);
        // The clip is needed with the SOURCE operator below: an unclipped paint would also replace
        // everything around the image. Save and restore keep clip, shift and operator out of the
        // DC's later drawing.
        cairo_clip(cr);
        cairo_translate(cr, destination.x, destination.y);
        if (!whole) {
            cairo_scale(cr, static_cast<double>(destination.width) / sourceWidth,
                        static_cast<double>(destination.height) / sourceHeight);
        }
        cairo_set_source_surface(cr, image, 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source is
        // chosen.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // The canvas is opaque: copied, not blended.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    });
}
