// The counter screen: where each of its fields reads and writes (the record, the run's count,
// the contact).
#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

void BindCounterScreen(uint8_t* rec, int n, uint8_t* st) {
    FieldRef* r = gFw.refs;
    r[2] = rec + 1;
    r[3] = rec;
    r[4] = reinterpret_cast<uint8_t*>(&gFw.CounterValue[n]);
    r[5] = r[6] = r[7] = r[9] = st;
    r[8] = rec;
}

}  // namespace lumora::simkel
