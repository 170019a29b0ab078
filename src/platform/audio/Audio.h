#pragma once
// Sound effects and music over SDL2_mixer, from the synthesised sounds in assets/sounds. The
// device opens on first use; headless runs have none, so the calls are accepted and do nothing
// audible (the music's name, the volumes and the ducking are still kept, so what would play can be
// checked). The mix is done in floats with headroom and a limiter (Limiter), so sounds that play
// at once never clip; the music fades to a lower level while it is ducked.
#include <string>

namespace zt {

/// Plays the sound assets/sounds/NAME.json once.
void playSound(const std::string& name);
/// Plays NAME as the music, looped when asked. The same music already playing goes on
/// undisturbed; other music is replaced.
void playMusic(const std::string& name, bool loop);
/// Stops the music.
void stopMusic();
/// The name of the music playing, or empty.
std::string currentMusic();
/// The name of the sound effect asked for last, or empty.
std::string lastSound();
/// Sets the music's and the effects' loudness, each 0 (silent) to 1 (full).
void setVolumes(float music, float effects);
/// The loudness of the music and of the effects last set.
float musicVolume();
float effectsVolume();
/// Lowers the music under play (true) or brings it back (false); it fades over a moment.
void setMusicDucked(bool ducked);
/// Whether the music is ducked.
bool musicDucked();
/// Whether the sound `name` is made and waits for its play: with a sound device, every sound of
/// the sound folder is made a slice a frame from the start, so that the frame that first plays a
/// long tune is not held up making it.
bool soundReady(const std::string& name);
/// Sets up the audio system now. Called from on-create hooks, so that a sound first played by a
/// button does not add a frame system while the frame is running them.
void prepareAudio();

/// The share of its volume the music keeps while ducked.
inline constexpr float kDuckedMusic = 0.35f;

}  // namespace zt
