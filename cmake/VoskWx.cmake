# wxWidgets as two interface targets: vosk::wxbase (no display) and vosk::wxgui.
# Model targets may use neither; the GUI targets use vosk::wxgui.
if(VOSK_GUI)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv aui html xml)
    add_library(vosk_wxgui INTERFACE)
    target_include_directories(vosk_wxgui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(vosk_wxgui INTERFACE ${wxWidgets_DEFINITIONS})
    target_compile_options(vosk_wxgui INTERFACE ${wxWidgets_CXX_FLAGS})
    target_link_libraries(vosk_wxgui INTERFACE ${wxWidgets_LIBRARIES})
    set_target_properties(vosk_wxgui PROPERTIES VOSK_WX_GUI ON)
    add_library(vosk::wxgui ALIAS vosk_wxgui)
endif()
