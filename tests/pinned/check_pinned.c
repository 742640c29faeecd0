/*
 * Checks the library this program is linked with against the pinned bits:
 *   check_pinned [table]   (default: pinned_bits.txt in the current directory)
 * Prints the first differences and one summary line, "pinned: R rows,
 * S same, D differ, B bad"; exits 0 only when every row of the table was
 * checked and was the same. The cross stage runs it under qemu against
 * each platform's libveltrane.so, the Windows stage under Wine against
 * each veltrane.dll (linked through its import library).
 */
#include <stdio.h>

#include "pinned_rows.h"

int main(int argc, char** argv) {
    /* Not static: the address of a function imported from a DLL is no
     * constant of the C language. */
    const struct vt_pinned_entries entries = VT_PINNED_LINKED_ENTRIES;
    const char* path = argc > 1 ? argv[1] : "pinned_bits.txt";
    struct vt_pinned_counts counts;
    size_t rows;
    if (vt_pinned_check_file(path, &entries, stdout, 20, &counts) != 0) {
        printf("pinned: cannot read %s\n", path);
        return 1;
    }
    rows = counts.same + counts.differ + counts.bad;
    printf("pinned: %lu rows, %lu same, %lu differ, %lu bad\n", (unsigned long)rows, (unsigned long)counts.same,
           (unsigned long)counts.differ, (unsigned long)counts.bad);
    return rows > 0 && counts.same == rows ? 0 : 1;
}
