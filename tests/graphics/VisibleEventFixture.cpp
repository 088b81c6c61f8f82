/*
 * Answers the graphics environment's queries from the fixture's own members, so a test changes an
 * answer by changing the member before it runs the code under test.
 */
#include "VisibleEventFixture.h"

TestEnvironment::TestEnvironment()
{
    m_registry->SetGraphicsEnvironment(this);
    rootTerminal.SetName("Root Phone");
    installedA.SetName("Phone A");
    installedB.SetName("Phone B");
    KelFontDescription description{0, 11, 11, 0, 0, 12, 12};
    documentFont = m_fonts.CreateFont(description, 2, nullptr);
}

const KelDisplayConfig* TestEnvironment::FindTerminal(const std::string& name) const
{
    for (const KelDisplayConfig* config : {&rootTerminal, &installedA, &installedB}) {
        if (config->GetName() == name) {
            return config;
        }
    }
    return nullptr;
}

bool TestEnvironment::GetDisplayGeometry(const KelDataRoot*, KelPlacementGeometry& out) const
{
    out = geometry;
    return true;
}

const KelImageData* TestEnvironment::FindImage(const KelTrack*, int number) const
{
    const auto found = images.find(number);
    // The map keeps ownership; an unregistered number gives null.
    return found == images.end() ? nullptr : found->second.get();
}

bool TestEnvironment::FindBitmapRect(const KelTrack*, int number, KelRect& out) const
{
    const auto found = bitmaps.find(number);
    if (found == bitmaps.end()) {
        return false;
    }
    out = found->second;
    return true;
}

KelImageData& TestEnvironment::AddImage(std::unique_ptr<KelImageData> image)
{
    // The number is read before the move empties the pointer. A second image with the same number
    // replaces and destroys the first, so references to that one dangle.
    const int number = image->GetNumber();
    images[number] = std::move(image);
    return *images[number];
}
