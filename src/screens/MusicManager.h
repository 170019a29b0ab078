#pragma once
// Keeps one music object alive across every scene change; copies placed in later scenes remove
// themselves.
#include "platform/core/Component.h"

class MusicManager : public zt::Component {
  ZT_COMPONENT(MusicManager)
 private:
  static inline zt::Ref<MusicManager> _instance;

 public:
  /// The surviving instance; when there is none yet, adopts the first loaded one.
  static MusicManager* instance();
  /// Forgets the instance (done at every engine boot).
  static void resetStatics() { _instance = nullptr; }

  void onCreate() override;
};
