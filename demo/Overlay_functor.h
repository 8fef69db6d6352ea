// Overlay_functor: the face colours of an overlay: each new face takes the channel-wise mean of its two origins.
#ifndef RUVEX_DEMO_OVERLAY_FUNCTOR_H
#define RUVEX_DEMO_OVERLAY_FUNCTOR_H

#include <QColor>

namespace Ruvex {

template <class Arrangement>
class Overlay_functor {
public:
  // A colour never set contributes the components of its stored RGB word (black for an invalid colour).
  template <class Red_face, class Blue_face, class New_face>
  void create_face(Red_face red, Blue_face blue, New_face f) const {
    const QRgb a = red->colour.rgb(), b = blue->colour.rgb();
    f->colour.setRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
  }
};

}  // namespace Ruvex

#endif
