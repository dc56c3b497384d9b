# PaukQuiz: the trainer alone, registering the lesson file type at every start.
add_executable(PaukQuiz PaukQuiz.cpp)
target_link_libraries(PaukQuiz PRIVATE trainer filetype)
