#pragma once

class QSlider;

namespace qzx {

namespace settings_slider {

// The look of the settings screen's sliders: a thick track in the accent colour and a large knob
// for a finger.
void style(QSlider* slider);

}  // namespace settings_slider

}  // namespace qzx
