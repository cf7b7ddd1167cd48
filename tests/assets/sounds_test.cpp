// The built sound effects as a phone's speaker plays them: such a speaker gives next to
// nothing below 300 Hz, so each effect must live above that, all about as loud there, free of
// clicks, and never clipping, not even when the last key, the opening chime and the door all
// start in one frame.
//
// The figures are the same arithmetic as `sox FILE -n stats` (peak and RMS in dB of full
// scale); the part above 300 Hz is taken from the whole file's spectrum (Parseval: the energy
// of the bins up to 300 Hz, subtracted from the total).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr const char* kEffects[] = {"key",    "wrong",  "open", "door",
                                    "stairs", "button", "page", "letters"};
constexpr double kSpeakerLowEnd = 300;  // Hz

struct Sound {
  std::vector<double> samples;  // full scale is 1
  int rate = 0;
};

Sound loadEffect(const std::string& name) {
  const std::string path = std::string(ROOMCODE_BUILT_ASSETS) + "/sounds/" + name + ".wav";
  SDL_AudioSpec wavFormat{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  Sound sound;
  if (!SDL_LoadWAV(path.c_str(), &wavFormat, &bytes, &length)) {
    ADD_FAILURE() << path << ": " << SDL_GetError();
    return sound;
  }
  EXPECT_EQ(wavFormat.format, AUDIO_S16LSB) << path;
  EXPECT_EQ(wavFormat.channels, 1) << path;
  sound.rate = wavFormat.freq;
  sound.samples.resize(length / sizeof(std::int16_t));
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    std::int16_t value = 0;
    std::memcpy(&value, bytes + i * sizeof value, sizeof value);
    sound.samples[i] = value / 32768.0;
  }
  SDL_FreeWAV(bytes);
  return sound;
}

double decibels(double amplitude) { return 20 * std::log10(amplitude); }

double peak(const std::vector<double>& x) {
  double highest = 0;
  for (double v : x) highest = std::max(highest, std::abs(v));
  return highest;
}

double energy(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return sum;
}

// The energy of the spectrum's bins from 0 Hz up to the limit, by one DFT bin at a time: only
// a few hundred of the bins are needed.
double energyUpTo(const std::vector<double>& x, int rate, double limitHz) {
  const std::size_t n = x.size();
  const auto lastBin = static_cast<std::size_t>(limitHz * static_cast<double>(n) / rate);
  double sum = 0;
  for (std::size_t k = 0; k <= lastBin && 2 * k < n; ++k) {
    const double step = -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    std::complex<double> bin = 0;
    for (std::size_t i = 0; i < n; ++i)
      bin += x[i] * std::polar(1.0, step * static_cast<double>(i));
    // Every bin but the first stands for its mirror image above half the rate too.
    sum += (k == 0 ? 1 : 2) * std::norm(bin);
  }
  return sum / static_cast<double>(n);
}

struct Figures {
  double seconds;
  double peakDb;
  double rmsDb;
  double rmsAboveDb;
  double shareAbove;  // of the energy, 0..1
};

Figures measure(const Sound& sound) {
  const double total = energy(sound.samples);
  const double above = total - energyUpTo(sound.samples, sound.rate, kSpeakerLowEnd);
  const auto n = static_cast<double>(sound.samples.size());
  return Figures{n / sound.rate, decibels(peak(sound.samples)), decibels(std::sqrt(total / n)),
                 decibels(std::sqrt(above / n)), above / total};
}

class BuiltEffects : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : kEffects) sounds_[name] = loadEffect(name);
  }
  static const Sound& sound(const std::string& name) { return sounds_.at(name); }
  static std::map<std::string, Figures> figures() {
    std::map<std::string, Figures> all;
    for (const auto& [name, sound] : sounds_) all[name] = measure(sound);
    return all;
  }

 private:
  static inline std::map<std::string, Sound> sounds_;
};

TEST_F(BuiltEffects, EachLivesAbove300HzAndAllAreAboutAsLoudThereTheBuzzAndChimeMostTheKeyLeast) {
  const std::map<std::string, Figures> all = figures();
  double loudest = -200;
  double quietest = 0;
  for (const auto& [name, f] : all) {
    std::printf("%-8s %5.2f s  peak %6.1f dBFS  RMS %6.1f dB  above 300 Hz %6.1f dB (%3.0f %%)\n",
                name.c_str(), f.seconds, f.peakDb, f.rmsDb, f.rmsAboveDb, 100 * f.shareAbove);
    EXPECT_GE(f.shareAbove, 0.8) << name << ": too much of it is lost on a phone's speaker";
    loudest = std::max(loudest, f.rmsAboveDb);
    quietest = std::min(quietest, f.rmsAboveDb);
  }
  EXPECT_LE(loudest - quietest, 4.0) << "the effects' loudness above 300 Hz spreads too far";
  for (const auto& [name, f] : all) {
    if (name != "wrong" && name != "open") {
      EXPECT_LT(f.rmsAboveDb, all.at("wrong").rmsAboveDb) << name << " is louder than the buzz";
      EXPECT_LT(f.rmsAboveDb, all.at("open").rmsAboveDb) << name << " is louder than the chime";
    }
    if (name != "key") {
      EXPECT_GT(f.rmsAboveDb, all.at("key").rmsAboveDb) << name << " is quieter than a key";
    }
  }
}

// What a mixer adds up when several effects start at once, sample by sample.
std::vector<double> startedTogether(const std::vector<const Sound*>& sounds) {
  std::vector<double> sum;
  for (const Sound* s : sounds) {
    sum.resize(std::max(sum.size(), s->samples.size()));
    for (std::size_t i = 0; i < s->samples.size(); ++i) sum[i] += s->samples[i];
  }
  return sum;
}

TEST_F(BuiltEffects, NonePeaksAboveMinus3DbfsNotEvenTheLastKeyTheChimeAndTheDoorTogether) {
  for (const char* name : kEffects) {
    EXPECT_LE(decibels(peak(sound(name).samples)), -3.0) << name;
  }
  const std::vector<double> codeOpens =
      startedTogether({&sound("key"), &sound("open"), &sound("door")});
  std::printf("key + open + door: peak %.1f dBFS\n", decibels(peak(codeOpens)));
  EXPECT_LE(decibels(peak(codeOpens)), -3.0);
}

// A click is a step: the waveform jumps by far more than it did just before (a note that starts
// at full strength, from silence or over another), or it starts or stops without fading.
struct Click {
  double seconds;
  std::string what;
};

std::vector<Click> clicksOf(const Sound& sound) {
  const std::vector<double>& x = sound.samples;
  const int ms = sound.rate / 1000;
  std::vector<Click> clicks;
  auto at = [&](std::size_t i) { return static_cast<double>(i) / sound.rate; };
  // Jumps with the silence before and after the file, which a mixer plays it out of and into.
  std::vector<double> jumps(x.size() + 1);
  for (std::size_t i = 0; i <= x.size(); ++i) {
    jumps[i] = std::abs((i < x.size() ? x[i] : 0) - (i > 0 ? x[i - 1] : 0));
  }
  const std::size_t window = 3 * static_cast<std::size_t>(ms);
  auto largest = [&](std::size_t from, std::size_t to) {
    double most = 0;
    for (std::size_t j = from; j < std::min(to, jumps.size()); ++j) most = std::max(most, jumps[j]);
    return most;
  };
  for (std::size_t i = 0; i < jumps.size(); ++i) {
    if (jumps[i] <= 0.1) continue;
    if (jumps[i] > 2 * largest(i - std::min(i, window), i)) {
      clicks.push_back({at(i), "a step into the sound"});
    }
    if (jumps[i] > 2 * largest(i + 1, i + 1 + window))
      clicks.push_back({at(i), "a step out of it"});
  }
  // Every stretch of sound between silences fades in and out over 3 ms or more: its first and
  // last millisecond stay under 0.6 of its strength in the 20 ms beside them, and the first
  // and last two under 0.9.
  const auto frames = x.size() / static_cast<std::size_t>(ms);
  std::vector<double> framePeak(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    framePeak[k] =
        peak({x.begin() + static_cast<long>(k * ms), x.begin() + static_cast<long>((k + 1) * ms)});
  }
  auto peakOver = [&](std::size_t from, std::size_t to) {
    return *std::max_element(framePeak.begin() + static_cast<long>(from),
                             framePeak.begin() + static_cast<long>(std::min(to, frames)));
  };
  constexpr double kSilence = 0.001;
  for (std::size_t k = 0; k < frames; ++k) {
    if (framePeak[k] <= kSilence) continue;
    const bool startsFromSilence =
        k < 3 ? k == 0 || peakOver(0, k) <= kSilence : peakOver(k - 3, k) <= kSilence;
    const bool endsInSilence = k + 1 >= frames || peakOver(k + 1, k + 4) <= kSilence;
    if (startsFromSilence) {
      const double note = peakOver(k, k + 20);
      if (framePeak[k] > 0.6 * note || peakOver(k, k + 2) > 0.9 * note) {
        clicks.push_back({at(k * ms), "no fade-in"});
      }
    }
    if (endsInSilence) {
      const std::size_t from = k >= 19 ? k - 19 : 0;
      const double note = peakOver(from, k + 1);
      if (framePeak[k] > 0.6 * note || peakOver(k >= 1 ? k - 1 : 0, k + 1) > 0.9 * note) {
        clicks.push_back({at(k * ms), "no fade-out"});
      }
    }
  }
  return clicks;
}

TEST_F(BuiltEffects, EveryNoteFadesInAndOutAndNothingSteps) {
  for (const char* name : kEffects) {
    for (const Click& click : clicksOf(sound(name))) {
      ADD_FAILURE() << name << " at " << click.seconds << " s: " << click.what;
    }
  }
}

// The click finder finds what it is for, in sounds made here.
TEST(ClickFinder, FindsNotesThatStartOrStopAtFullStrengthAndPassesFadedOnes) {
  constexpr int kRate = 22050;
  // A 1 kHz tone at half of full scale from `startAt` to the end, faded in and out linearly.
  auto tone = [](double startAt, double fadeIn, double fadeOut) {
    Sound s{std::vector<double>(static_cast<std::size_t>(0.3 * kRate)), kRate};
    const auto first = static_cast<std::size_t>(startAt * kRate);
    for (std::size_t i = first; i < s.samples.size(); ++i) {
      const double sinceStart = static_cast<double>(i - first) / kRate;
      const double untilEnd = static_cast<double>(s.samples.size() - 1 - i) / kRate;
      const double gain = std::min(
          {1.0, fadeIn > 0 ? sinceStart / fadeIn : 1.0, fadeOut > 0 ? untilEnd / fadeOut : 1.0});
      s.samples[i] = 0.5 * gain * std::cos(2 * std::numbers::pi * 1000 * sinceStart);
    }
    return s;
  };
  auto times = [](const Sound& s) {
    std::vector<std::string> found;
    for (const Click& c : clicksOf(s)) found.push_back(std::to_string(c.seconds) + " " + c.what);
    return found;
  };
  using Found = std::vector<std::string>;
  EXPECT_EQ(times(tone(0, 0.004, 0.004)), Found{});
  EXPECT_EQ(times(tone(0.05, 0.004, 0.004)), Found{}) << "after a silence";
  EXPECT_NE(times(tone(0, 0, 0.004)), Found{}) << "at full strength from the first sample";
  EXPECT_NE(times(tone(0.05, 0, 0.004)), Found{}) << "at full strength after a silence";
  EXPECT_NE(times(tone(0.05, 0.001, 0.004)), Found{}) << "a fade-in of 1 ms";
  EXPECT_NE(times(tone(0.05, 0.004, 0)), Found{}) << "cut off at the end";

  // A second note at full strength over a quieter first one: found where it starts.
  Sound two = tone(0, 0.004, 0.004);
  const Sound second = tone(0.1, 0, 0.004);
  for (std::size_t i = 0; i < two.samples.size(); ++i) {
    two.samples[i] = 0.2 * two.samples[i] + second.samples[i];
  }
  const std::vector<Click> clicks = clicksOf(two);
  ASSERT_FALSE(clicks.empty());
  for (const Click& click : clicks) EXPECT_NEAR(click.seconds, 0.1, 0.001) << click.what;
}

}  // namespace
