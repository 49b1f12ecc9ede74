/*
 * Includes the text style header, then builds a plain QLabel from note.
 */
#include "features/theme/app_text_style.h"
auto* text = new QLabel(note);
