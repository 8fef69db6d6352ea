// Reads a segment file (n, then n lines "x1 y1 x2 y2" of rationals num/den), builds the arrangement
// with one sweep and prints its numbers of vertices, edges and faces. The segment arrangement and its
// sweep come compiled in libruvex.
#include <ruvex/history/Segment_arrangements.h>

#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  using namespace Ruvex;
  typedef Arr_segment_traits_2 Traits;
  if (argc != 2) { std::cerr << "usage: arrangement_counts FILE\n"; return 2; }
  std::ifstream in(argv[1]);
  std::size_t n = 0;
  std::vector<Traits::Curve_2> segments;
  if (!(in >> n)) { std::cerr << argv[1] << ": no segment count\n"; return 1; }
  for (std::size_t i = 0; i < n; ++i) {
    Gmpq x1, y1, x2, y2;
    if (!(in >> x1 >> y1 >> x2 >> y2)) { std::cerr << argv[1] << ": bad segment " << i + 1 << "\n"; return 1; }
    segments.emplace_back(Traits::Point_2(x1, y1), Traits::Point_2(x2, y2));
  }
  Segment_arrangement_2 arr;
  insert_curves(arr, segments.begin(), segments.end());
  std::cout << "V=" << arr.number_of_vertices() << " E=" << arr.number_of_edges()
            << " F=" << arr.number_of_faces() << "\n";
}
