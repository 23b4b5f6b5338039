// The bus of a GStreamer pipeline read on the Qt thread that owns it: the
// player and the recorder share the same two steps.
#pragma once

#include <gst/gst.h>

#include <QMetaObject>
#include <QObject>

namespace soraz {

// Installed with gst_bus_set_sync_handler: called on GStreamer's threads, it
// only asks the owner (a QObject with an invokable DrainBus) to read the bus
// on its own thread; the message waits on the bus until then.
inline GstBusSyncReply WakeOnBusMessage(GstBus*, GstMessage*, gpointer owner) {
  QMetaObject::invokeMethod(static_cast<QObject*>(owner), "DrainBus", Qt::QueuedConnection);
  return GST_BUS_PASS;
}

// Hands every message waiting on the pipeline's bus to `handle`. A message
// may unload the pipeline (an error), which ends the loop; the bus is kept
// until then.
template <typename Handle>
void DrainPipelineBus(GstElement* const& pipeline, Handle handle) {
  if (!pipeline) return;
  GstBus* bus = gst_element_get_bus(pipeline);
  while (GstMessage* message = gst_bus_pop(bus)) {
    handle(message);
    gst_message_unref(message);
    if (!pipeline) break;
  }
  gst_object_unref(bus);
}

}  // namespace soraz
