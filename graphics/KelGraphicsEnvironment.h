#pragma once
// What the visible graphics events read of the world around the model: the application's font manager
// and terminal list, the document's font and terminal configuration, the display geometry of the
// document, and the graphics track's registered images and bitmaps. The application puts the environment
// into the model registry at start; without one there are no fonts and no terminals, so nothing is laid
// out or drawn.

#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"

#include <string>

class KelDataRoot;
class KelDisplayConfig;
class KelFontManager;
class KelImageData;
class KelTrack;

// Where events are placed: the drawing size (W x H), the placement rectangle (the offset origin mapped
// into the drawing rectangle, or the whole drawing rectangle without one) and the content area's size.
struct KelPlacementGeometry {
    KelSize drawingSize;
    KelRect placement;
    KelSize areaSize;
};

class KelGraphicsEnvironment {
public:
    virtual ~KelGraphicsEnvironment() = default;
    virtual KelFontManager* GetFontManager() const = 0;
    // The installed terminal configuration of that name; null when this installation has none.
    virtual const KelDisplayConfig* FindTerminal(const std::string& name) const = 0;
    // The terminal name a configuration carries (the model holds configurations only by pointer).
    virtual std::string GetTerminalName(const KelDisplayConfig& config) const = 0;
    virtual KelFont* GetDocumentFont(const KelDataRoot* root) const = 0;
    virtual const KelDisplayConfig* GetDocumentDisplayConfig(const KelDataRoot* root) const = 0;
    // The terminal configuration a graphics track lays its events out for.
    virtual const KelDisplayConfig* GetTrackDisplayConfig(const KelTrack* track) const = 0;
    // The content area of a graphics track (its area size).
    virtual KelSize GetTrackAreaSize(const KelTrack* track) const = 0;
    // False when the document offers no geometry.
    virtual bool GetDisplayGeometry(const KelDataRoot* root, KelPlacementGeometry& out) const = 0;
    virtual const KelImageData* FindImage(const KelTrack* track, int number) const = 0;
    // The rectangle (0, 0, width, height) of a registered bitmap; false when there is none.
    virtual bool FindBitmapRect(const KelTrack* track, int number, KelRect& out) const = 0;
};

// The installed registry's environment, or one that answers nothing.
const KelGraphicsEnvironment& KelGetGraphicsEnvironment();
