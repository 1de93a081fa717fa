-- Runs one frame and ends, so that the process's time is its start, one frame and its exit.
function love.run()
  if love.load then love.load() end
  love.graphics.origin()
  love.graphics.clear(love.graphics.getBackgroundColor())
  if love.draw then love.draw() end
  love.graphics.present()
  return function() return 0 end
end
