# grn_library_headers(TARGET): the headers of the folder that declares TARGET
# become includable as "<folder>/<header>" (the folder's path from the top of
# the tree) by TARGET and by what links it, and by nothing else.
#
# The include root of each library is a directory of its own in the build
# tree holding one symbolic link, <folder> -> the source folder. So a folder
# can include another folder's headers only when it links that folder's
# library: the include graph and the link graph are one graph.
function(grn_library_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
