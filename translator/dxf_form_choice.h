#pragma once
// The form of the DXF files dxftrans writes, as the user chose it: --dxf
// and --units in the shell form, PLANCRAFT_DXF and PLANCRAFT_UNITS in the
// environment for the menu program, read once at start-up. A header
// template that sets a variable the form would write keeps its value, and
// the choice is refused before anything is translated.

#include <string>
#include <string_view>

#include "dxfout/dxf_form.h"
#include "translator/translator.h"

/// The form the two environment values name (either may be null or empty:
/// the default); the text of the first one that names nothing we write
/// ("PLANCRAFT_UNITS=yd: ..."), else empty.
std::string dxf_form_from_environment(const char* dxf, const char* units, DxfForm& form);

/// How the user asked for each part of the form, as the refusal names it:
/// "--dxf R12" and "--units mm", or "PLANCRAFT_DXF=R12" and "PLANCRAFT_UNITS=mm".
struct DxfFormRequest {
  std::string release;
  std::string units;
};

/// Why translator.dxf_form cannot be written with its header template
/// ("--units mm: the header template DXFHEAD.SYS sets $INSUNITS itself"),
/// or empty when it can. `template_shown` names the template as the user
/// knows it.
std::string dxf_form_clash(Translator& translator, std::string_view template_shown, const DxfFormRequest& request);
