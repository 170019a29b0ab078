#pragma once
// The unlock triggers of levels 2 to 6, one kind each so a level names the one it holds.
#include "story/UnlockTrigger.h"

class Level2Unlocker : public UnlockTrigger {
  ZT_COMPONENT(Level2Unlocker)
 public:
  Level2Unlocker() : UnlockTrigger(2) {}
};

class Level3Unlocker : public UnlockTrigger {
  ZT_COMPONENT(Level3Unlocker)
 public:
  Level3Unlocker() : UnlockTrigger(3) {}
};

class Level4Unlocker : public UnlockTrigger {
  ZT_COMPONENT(Level4Unlocker)
 public:
  Level4Unlocker() : UnlockTrigger(4) {}
};

class Level5Unlocker : public UnlockTrigger {
  ZT_COMPONENT(Level5Unlocker)
 public:
  Level5Unlocker() : UnlockTrigger(5) {}
};

class Level6Unlocker : public UnlockTrigger {
  ZT_COMPONENT(Level6Unlocker)
 public:
  Level6Unlocker() : UnlockTrigger(6) {}
};
