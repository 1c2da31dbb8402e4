// The bare parse of a DXF file by another DXF library (Debian's libdime-dev),
// for the scale of the whole-command benchmark: the file read into the
// library's model, nothing written.
//
//   build/bench_dime_parse FILE.DXF
//   build/bench_shell_command --peer build/bench_dime_parse

#include <dime/Input.h>
#include <dime/Model.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_dime_parse FILE.DXF\n");
    return 2;
  }
  dimeInput input;
  if (!input.setFile(argv[1])) {
    std::fprintf(stderr, "bench_dime_parse: cannot open %s\n", argv[1]);
    return 1;
  }
  dimeModel model;
  if (!model.read(&input)) {
    std::fprintf(stderr, "bench_dime_parse: %s: unreadable near line %d\n", argv[1], input.getFilePosition());
    return 1;
  }
  return 0;
}
