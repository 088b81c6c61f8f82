#pragma once
// What the program plugs into the model at start, in one object: the factories of the data root's parts,
// the native file format, the data accessor's hooks, the makers of track content, the sinks and the
// values of the world around the model. The program builds one and installs it before any document
// exists; a test builds its own (or a copy of the installed one). A data root reaches it through its
// KelDocumentEnvironment (KelRegistryOf).

#include "core/KelModelMakers.h"
#include "core/KelModelSinks.h"
#include "core/KelModelValues.h"
#include "core/KelRootPart.h"

#include <array>
#include <cstddef>
#include <cstdint>

class KelDataAccessorHooks;
class KelDataRoot;
class KelNativeFileFormat;
class KelScoreViewHost;
class KelScoreTrackService;
class KelXvScriptHost;

class KelModelRegistry {
public:
    KelModelRegistry() = default;
    // A copy is an independent registry with the same entries (a test varies one value of the program's).
    KelModelRegistry(const KelModelRegistry&) = default;
    KelModelRegistry& operator=(const KelModelRegistry&) = default;

    void SetRootPartFactory(KelRootPartId id, KelRootPartFactory factory);
    KelRootPartFactory GetRootPartFactory(KelRootPartId id) const;

    // Not owned: the format and the hooks are objects of static lifetime in the registering folder.
    void SetNativeFileFormat(const KelNativeFileFormat* format) { m_nativeFile = format; }
    const KelNativeFileFormat* GetNativeFileFormat() const { return m_nativeFile; }
    void SetAccessorHooks(KelDataAccessorHooks* hooks) { m_hooks = hooks; }
    // The registered accessor; null in a registry that has none (a test of a target below it).
    KelDataAccessorHooks* GetAccessorHooks() const { return m_hooks; }
    // Not owned. What XV-Script entries reach the voice-script library and the application through; null
    // until the program (or a test) registers one.
    void SetXvScriptHost(KelXvScriptHost* host) { m_xvScriptHost = host; }
    KelXvScriptHost* GetXvScriptHost() const { return m_xvScriptHost; }
    // Not owned. The sound views' side of the score track's operations (edit sheets, chart mode, cursor,
    // mixer window); null until the program (or a test) registers one.
    void SetScoreViewHost(KelScoreViewHost* host) { m_scoreViewHost = host; }
    KelScoreViewHost* GetScoreViewHost() const { return m_scoreViewHost; }
    // Not owned. What the accessor asks of the score track's folder; null until the document layer (or
    // a test) registers one.
    void SetScoreTrackService(const KelScoreTrackService* service) { m_scoreService = service; }
    const KelScoreTrackService* GetScoreTrackService() const { return m_scoreService; }

    // A type that is not one of the track classes is ignored; null removes a maker.
    void SetTrackMaker(std::uint32_t type, KelTrackMaker maker);
    KelTrackMaker GetTrackMaker(std::uint32_t type) const;
    void SetGraphicsBlockMaker(KelEntryMaker maker) { m_makers.graphicsBlock = maker; }
    KelEntryMaker GetGraphicsBlockMaker() const { return m_makers.graphicsBlock; }
    void SetBackdropColorMaker(KelItemMaker maker) { m_makers.backdropColor = maker; }
    KelItemMaker GetBackdropColorMaker() const { return m_makers.backdropColor; }
    void SetScoreEventMaker(KelItemMaker maker) { m_makers.scoreEvent = maker; }
    KelItemMaker GetScoreEventMaker() const { return m_makers.scoreEvent; }
    // Under the key the caller folds a type code into; null removes the maker.
    void SetEventMaker(std::uint32_t key, KelEventMaker maker);
    KelEventMaker GetEventMaker(std::uint32_t key) const;

    // Not owned; each outlives the registry's use. The message sink is the one messages go to while this
    // registry is installed (the standard-error fallback, or a recorder, stays in force without one).
    void SetMessageSink(KelMessageSink* sink);
    KelMessageSink* GetMessageSink() const { return m_sinks.messages; }
    void SetGraphicsEditSink(KelGraphicsEditSink* sink) { m_sinks.graphicsEdit = sink; }
    KelGraphicsEditSink* GetGraphicsEditSink() const { return m_sinks.graphicsEdit; }
    void SetDropRowSink(KelDropRowSink* sink) { m_sinks.dropRow = sink; }
    KelDropRowSink* GetDropRowSink() const { return m_sinks.dropRow; }
    void SetBusyNoticeSink(KelBusyNoticeSink* sink) { m_sinks.busyNotice = sink; }
    KelBusyNoticeSink* GetBusyNoticeSink() const { return m_sinks.busyNotice; }
    void SetClipboard(KelModelClipboard* clipboard) { m_sinks.clipboard = clipboard; }
    KelModelClipboard* GetClipboard() const { return m_sinks.clipboard; }
    void SetProgramSink(KelProgramSink* sink) { m_sinks.program = sink; }
    KelProgramSink* GetProgramSink() const { return m_sinks.program; }

    // The edition, the code page override, the language and the library folder also decide the system
    // code page, the string table's language and the folder libraries load from (platform and
    // resources/strings keep them) while this registry is installed.
    void SetEdition(std::int32_t edition);
    std::int32_t GetEdition() const { return m_values.edition; }
    // An unsupported code page is refused (false); 0 clears the override.
    bool SetCodePageOverride(int codePage);
    int GetCodePageOverride() const { return m_values.codePageOverride; }
    void SetStringLanguage(KelLanguage language);
    KelLanguage GetStringLanguage() const { return m_values.language; }
    void SetLibraryFolder(std::string folder);
    const std::string& GetLibraryFolder() const { return m_values.libraryFolder; }
    void SetPlayMode(std::int32_t playMode) { m_values.playMode = playMode; }
    // The tool settings' developer mode: it lifts the audio data-rate limit and widens the sampling rates.
    void SetDeveloperMode(bool on) { m_values.developerMode = on; }
    bool IsDeveloperMode() const { return m_values.developerMode; }
    std::int32_t GetPlayMode() const { return m_values.playMode; }
    // Not owned, like the sinks.
    void SetTerminalDirectory(const KelTerminalDirectory* directory)
    {
        m_values.terminalDirectory = directory;
    }
    const KelTerminalDirectory* GetTerminalDirectory() const { return m_values.terminalDirectory; }
    void SetGraphicsEnvironment(const KelGraphicsEnvironment* environment)
    {
        m_values.graphicsEnvironment = environment;
    }
    const KelGraphicsEnvironment* GetGraphicsEnvironment() const { return m_values.graphicsEnvironment; }
    void SetTempoMapFinder(KelTempoMapFinder finder) { m_values.tempoMapFinder = finder; }
    KelTempoMapFinder GetTempoMapFinder() const { return m_values.tempoMapFinder; }
    void SetGlyphTableFactory(KelGlyphTableFactory factory) { m_values.glyphTableFactory = factory; }
    KelGlyphTableFactory GetGlyphTableFactory() const { return m_values.glyphTableFactory; }
    void SetPictogramLibrary(const KelPictogramLibrary* library) { m_values.pictogramLibrary = library; }
    const KelPictogramLibrary* GetPictogramLibrary() const { return m_values.pictogramLibrary; }
    // The two values of the index permutation; a load that read a contents information sets them.
    void SetIndexPermutation(const std::array<int, 2>& values) { m_values.indexPermutation = values; }
    const std::array<int, 2>& GetIndexPermutation() const { return m_values.indexPermutation; }

private:
    friend class KelModelRegistryScope;
    // Puts the values that the targets below core keep there.
    void InstallBelowCore() const;
    bool IsInstalled() const;

    std::array<KelRootPartFactory, static_cast<std::size_t>(KelRootPartId::Count)> m_parts{};
    const KelNativeFileFormat* m_nativeFile = nullptr;
    KelDataAccessorHooks* m_hooks = nullptr;
    KelXvScriptHost* m_xvScriptHost = nullptr;
    KelScoreViewHost* m_scoreViewHost = nullptr;
    const KelScoreTrackService* m_scoreService = nullptr;
    KelModelMakers m_makers;
    KelModelSinks m_sinks;
    KelModelValues m_values;
    // What messages went to before this registry was installed: where they go again without a sink.
    KelMessageSink* m_messageSinkBefore = nullptr;
};

// The installed registry; until one is installed, a default one that starts empty.
KelModelRegistry& KelCurrentModelRegistry();
// The registry a root's environment names; the installed one for no root.
const KelModelRegistry& KelRegistryOf(const KelDataRoot* root);

// Installs a registry for its own lifetime and puts the one before it back; scopes nest.
class KelModelRegistryScope {
public:
    explicit KelModelRegistryScope(KelModelRegistry& registry);
    ~KelModelRegistryScope();
    KelModelRegistryScope(const KelModelRegistryScope&) = delete;
    KelModelRegistryScope& operator=(const KelModelRegistryScope&) = delete;

private:
    KelModelRegistry& m_registry;
    KelModelRegistry* m_previous;
};
