#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"

// Plays the application's sound assets on one shared player. Failures (missing asset, no audio
// device, undecodable file) come back as errors on the reply; nothing else happens.
inline constexpr char kAudioPlayerPluginName[] = "AudioPlayerPlugin";

extern "C" QZX_PLUGIN_EXPORT void qzx_audio_player_register(qzx::engine::PluginRegistrar* registrar);
