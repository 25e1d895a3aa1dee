// The GUI module: start-up of the toolkit, the application title and the
// information box.
#pragma once

#include "framework/runtime/text.h"

namespace fw {

// Starts GTK (on its X11 backend, so that window positions can be set and
// read under any session) and measures the desktop. Stands on the events.
void InitGui();

// The application-wide title: the caption of every message box.
void SetAppTitle(const Text& title);
Text AppTitle();

// Shows `text` in a modal box captioned with the application title, with one
// OK button and the information icon (the warning icon when `serious`), kept
// above other windows; returns when the user has closed it. The keyboard
// focus goes back where it was. Events posted meanwhile wait in the queue.
void ShowInformation(const Text& text, bool serious = false);

}  // namespace fw
