/*
 * Collects drawing operations in the innermost live recording of the current thread, each stamped
 * with the class name of the view being drawn. Recordings and view scopes save the previous value
 * and put it back when destroyed, so they nest and must end in the reverse order of their
 * creation, on the same thread.
 */
#include "DrawingRecording.h"

#include <runtime/Runtime.h>

#include "UIImage.h"

namespace {

thread_local DrawingRecording* s_recording = nullptr;
thread_local std::string s_viewClass;

} // namespace

DrawingRecording::DrawingRecording()
    : m_previous(s_recording)
{
    s_recording = this;
}

DrawingRecording::~DrawingRecording()
{
    s_recording = m_previous;
}

std::vector<DrawingOperation> DrawingRecording::operationsOf(DrawingOperation::Kind kind) const
{
    std::vector<DrawingOperation> result;
    for (auto& operation : m_operations) {
        if (operation.kind == kind)
            result.push_back(operation);
    }
    return result;
}

void DrawingRecording::append(DrawingOperation operation)
{
    m_operations.push_back(std::move(operation));
}

DrawingViewScope::DrawingViewScope(const NSObject* view)
    : m_previous(s_viewClass)
{
    s_viewClass = view ? object_getClassName(view) : "";
}

DrawingViewScope::~DrawingViewScope()
{
    s_viewClass = m_previous;
}

void recordDrawingOperation(DrawingOperation operation)
{
    if (!s_recording)
        return;
    // Replaces whatever class name the caller filled in; outside a view scope it is empty.
    operation.viewClass = s_viewClass;
    s_recording->append(std::move(operation));
}
