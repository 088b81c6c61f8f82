/*
 * Turns stored INI values into typed document settings and hands the contents part back through
 * the same environment interface. Reading starts from a default-constructed result, so the fields'
 * own initializers can serve as defaults. Writing covers the contents information alone; the
 * quantize values are only read. Both directions must spell a key alike, or a written value would
 * not be found again.
 */
#include "core/KelDocumentSettings.h"

#include "core/KelDocumentEnvironment.h"

namespace {
constexpr char kContentsSection[] = "Contents Info";
constexpr char kMainWindowSection[] = "Main Window";
} // namespace

KelDocumentSettings KelReadDocumentSettings(const KelDocumentEnvironment& environment)
{
    KelDocumentSettings settings;
    KelContentsInfoSettings& contents = settings.contentsInfo;
    // The field's initializer is passed as the default, so with an environment that stores nothing
    // "Char Code" stays -1 and "Copy Status" stays 253.
    contents.charCode = environment.ReadIniInt(kContentsSection, "Char Code", contents.charCode);
    contents.copyStatus = environment.ReadIniInt(kContentsSection, "Copy Status", contents.copyStatus);
    contents.editStatus = environment.ReadIniInt(kContentsSection, "Edit Status", contents.editStatus);
    contents.carrier = environment.ReadIniCountedStruct(kContentsSection, "Carrier");
    contents.copyright = environment.ReadIniCountedStruct(kContentsSection, "Copyright");
    contents.vendor = environment.ReadIniCountedStruct(kContentsSection, "Vendor");
    contents.managerGroup = environment.ReadIniCountedStruct(kContentsSection, "Manager Group");
    contents.manageInfo = environment.ReadIniCountedStruct(kContentsSection, "Manage Info");
    contents.dataType = environment.ReadIniInt(kContentsSection, "AV", contents.dataType);
    // Read into a local first: when the read fails, originRect stays empty instead of becoming a
    // rectangle of four zeros.
    std::array<std::int32_t, 4> rect{};
    if (environment.ReadIniStruct(kContentsSection, "Offset Origin Rect", rect.data(), sizeof rect)) {
        contents.originRect = rect;
    }
    // The key's spelling is the one the settings file has always used.
    contents.originFlags = environment.ReadIniInt(kContentsSection, "Offset Origin Coodinates", 10);
    contents.originEnabled = environment.ReadIniInt(kContentsSection, "Offset Origin", 0);

    settings.quantize.time = environment.ReadIniInt(kMainWindowSection, "Quantize Time", 1);
    settings.quantize.meter = environment.ReadIniInt(kMainWindowSection, "Quantize Meter", 0);
    return settings;
}

void KelWriteStoredSettings(KelDocumentEnvironment& environment, const KelStoredSettings& stored)
{
    // Without a contents part no key is touched, so the stored values stay as they are.
    if (!stored.contentsInfo) {
        return;
    }
    const KelContentsInfoSettings& settings = *stored.contentsInfo;
    environment.WriteIniInt(kContentsSection, "Char Code", settings.charCode);
    environment.WriteIniInt(kContentsSection, "Edit Status", settings.editStatus);
    environment.WriteIniInt(kContentsSection, "AV", settings.dataType);
    environment.WriteIniInt(kContentsSection, "Copy Status", settings.copyStatus);
    environment.WriteIniCountedStruct(kContentsSection, "Carrier", settings.carrier);
    environment.WriteIniCountedStruct(kContentsSection, "Copyright", settings.copyright);
    environment.WriteIniCountedStruct(kContentsSection, "Vendor", settings.vendor);
    environment.WriteIniCountedStruct(kContentsSection, "Manager Group", settings.managerGroup);
    environment.WriteIniCountedStruct(kContentsSection, "Manage Info", settings.manageInfo);
    environment.WriteIniInt(kContentsSection, "Offset Origin Coodinates", settings.originFlags);
    // An absent rectangle writes no key. A present one goes out as 16 bytes, four 32-bit values,
    // which is the size the reader asks for.
    if (settings.originRect) {
        environment.WriteIniStruct(kContentsSection, "Offset Origin Rect", settings.originRect->data(),
                                   sizeof *settings.originRect);
    }
    environment.WriteIniInt(kContentsSection, "Offset Origin", settings.originEnabled);
}
