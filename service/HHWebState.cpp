/*
 * Creates the single instance on first call and never destroys it.
 */
#include "service/HHWebState.h"

HHWebState& HHWebState::webState() {
    static HHWebState* shared = new HHWebState(); // never released
    return *shared;
}
