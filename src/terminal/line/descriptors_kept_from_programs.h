#pragma once

namespace quibe::terminal {

// Marks every descriptor the host holds above standard error close-on-exec: the DOOR32.SYS
// socket and whatever else the BBS left open, so that no program the host starts (sz, rz, a
// sysop's mapped program) can write to the caller past it. A program gets its standard input,
// output and error as its run sets them up, and only the descriptors its run keeps on
// purpose. For the start of a run, before anything is started; descriptors the host opens
// later are opened close-on-exec themselves. Without close_range (a kernel before 5.11) the
// descriptors /proc lists are marked; without either, none is.
void KeepDescriptorsFromPrograms();

}  // namespace quibe::terminal
