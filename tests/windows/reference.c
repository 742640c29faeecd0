/*
 * The Linux side of the Windows comparison: replays the request list of
 * requests.h against libveltrane.so, linked the ordinary way, and prints the
 * same lines as the Windows host prints for veltrane.dll.
 */
#include <stdio.h>

#include "replay.h"
#include "veltrane.h"

int main(void) {
    const struct vt_entries entries = {_dllGaussMaster, _dllJacobi,   _dllRadauJacobi,
                                       _dllLobattoJacobi, _dllLaguerre, _dllHermite};
    const int faults = vt_replay(&entries, stdout, stderr);
    if (fflush(stdout) != 0) return 2;
    return faults == 0 ? 0 : 2;
}
