#pragma once
// The main menu of dxftrans and its batch flows. The menu runs from the
// end of start-up until item 8; before every pass it sets the drawing
// extensions and the selector's default specifications from is_3d.

#include <string>
#include <string_view>

#include "ui/menu.h"
#include "translator/startup.h"
#include "translator/translator.h"

constexpr int MENU_ITEMS = 8;

/// Start-up, then the menu until item 8. Returns how start-up ended.
StartupEnd run_dxftrans(Translator& translator);

/// The menu loop; returns after item 8 has blanked the screen and released
/// expanded memory.
void run_menu(Translator& translator, MenuState& menu);

/// Primary and secondary drawing extensions and the specifications of
/// selector entries 0 (listing) and 1 (drawings to export) from is_3d.
void set_drawing_extensions(Translator& translator);

/// The output name's base of a batch file: the name without its drive,
/// its directories and everything from its first period.
std::string batch_base_name(std::string_view full_name);

/// Item 2: drawings chosen in the selector, each exported to the output
/// path under its base name with ".DXF".
void batch_export(Translator& translator);
/// Items 4 and 6: DXF files chosen in the selector, each translated to the
/// output path under its base name with the drawing extension of is_3d.
void batch_import(Translator& translator);
