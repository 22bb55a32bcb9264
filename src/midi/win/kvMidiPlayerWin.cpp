// The player on the process's player timer: the system's multimedia timer unless a test put
// another in place.
#include "midi/kvMidiPlayer.h"

namespace kv {

TKVMidiPlayer::TKVMidiPlayer(TComponent* AOwner) : TKVMidiPlayer(AOwner, PlayerMidiTimer()) {}

} // namespace kv
