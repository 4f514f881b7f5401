// A prefs.json through the real preference store: read, changed, written out and read again.
// Whatever the file held, the store starts, keeps every value it reports and writes a file the
// next start reads back unchanged.
#include "fuzz/fuzz_support.h"
#include "platform/system/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::Scratch() / "prefs";
  std::filesystem::remove_all(folder);
  fuzz::WriteFile(folder / "prefs.json", fuzz::Text(data, size));

  engine::PreferenceStore store(folder);
  std::string progress = store.GetString("LevelScoreSetting", "none");
  int sound = store.GetInt("Sound", -7);
  store.SetInt("RateNagCounter", 3);
  store.Save();
  if (store.IsMemoryOnly()) return 0;
  fuzz::Require(!store.IsWriteFailing(), "a writable folder takes the write-out");

  engine::PreferenceStore again(folder);
  fuzz::Require(again.SetAsideKeys().empty() && again.DamagedCopy().empty(), "a written file reads back whole");
  fuzz::Require(again.GetString("LevelScoreSetting", "none") == progress, "the progress text survives");
  fuzz::Require(again.GetInt("Sound", -7) == sound, "the sound setting survives");
  fuzz::Require(again.GetInt("RateNagCounter") == 3, "the new value is written");
  return 0;
}
