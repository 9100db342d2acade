#pragma once
// Errors of the save-game store.
#include <string>

#include "foundation/Errors.h"

namespace gr {

// The store cannot do its job: the data directory or save.db cannot be
// created, opened or written. The message names the path and the cause.
class SaveStoreError : public GameError {
    using GameError::GameError;
};

// A stored value does not decode as the type asked for. Save types throw it
// from `read`; the store turns it into a warning and treats the key as absent.
class SaveValueError : public GameError {
    using GameError::GameError;
};

}  // namespace gr
